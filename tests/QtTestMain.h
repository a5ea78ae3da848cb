#pragma once

// The main of a Qt test over the program's widgets. Use instead of
// QTEST_MAIN, so that an exception thrown in a handler reaches the
// application's default handler as in the program.

#include "platform/Application.h"

#include <QTest>

#define ONDREL_QTEST_MAIN(TestObject)                     \
    int main(int argc, char** argv)                       \
    {                                                     \
        platform::Application app(argc, argv);            \
        TestObject test;                                  \
        return QTest::qExec(&test, argc, argv);           \
    }
