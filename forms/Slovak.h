#pragma once

#include <QString>

// Numbers of files in the forms' language, whose noun changes with the
// number: "1 súbor", "3 súbory", "5 súborov".
inline QString slovakFileCount(int count)
{
    if (count == 1)
        return QStringLiteral("1 súbor");
    if (count >= 2 && count <= 4)
        return QStringLiteral("%1 súbory").arg(count);
    return QStringLiteral("%1 súborov").arg(count);
}
