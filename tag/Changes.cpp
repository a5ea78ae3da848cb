/*
 * Compares two records field by field and gives names to the fields for reports. changedFields
 * walks one fixed list and asks textOf for each field's string; a null answer sends the comparison
 * to the numbers instead.
 */
#include "tag/Changes.h"

namespace tag {

namespace {

// The walk follows this list, so a field added to the enum but not here would never be reported as
// changed.
constexpr Field kFields[] = {Field::Title,   Field::Artist, Field::Album, Field::Year,
                             Field::Comment, Field::Genre,  Field::Track};

} // namespace

std::string_view fieldName(Field field)
{
    switch (field) {
    case Field::Title: return "title";
    case Field::Artist: return "artist";
    case Field::Album: return "album";
    case Field::Year: return "year";
    case Field::Comment: return "comment";
    case Field::Genre: return "genre";
    case Field::Track: return "track";
    }
    return {};
}

const std::string* textOf(const Record& record, Field field)
{
    switch (field) {
    case Field::Title: return &record.title;
    case Field::Artist: return &record.artist;
    case Field::Album: return &record.album;
    case Field::Year: return &record.year;
    case Field::Comment: return &record.comment;
    case Field::Genre:
    case Field::Track: break;
    }
    return nullptr;
}

std::vector<Field> changedFields(const Record& before, const Record& after)
{
    std::vector<Field> changed;
    for (const Field field : kFields) {
        const std::string* old = textOf(before, field);
        // textOf picks by field alone, so a text found in one record means there is one in the
        // other.
        const bool differs = old ? *old != *textOf(after, field)
                                 : field == Field::Genre ? before.genre != after.genre : before.track != after.track;
        if (differs)
            changed.push_back(field);
    }
    return changed;
}

} // namespace tag
