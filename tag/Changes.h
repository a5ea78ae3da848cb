#pragma once

#include "tag/Record.h"

#include <string>
#include <string_view>
#include <vector>

// Which fields of a record a change touches: what a preview, the command
// line's JSON and the question before a run each word in their own way.
namespace tag {

// The fields, in the order every report gives them.
enum class Field { Title, Artist, Album, Year, Comment, Genre, Track };

// "title", "artist", ...: the field's name in the reports.
std::string_view fieldName(Field field);

// The five texts; nothing for the genre and the track, which are numbers.
const std::string* textOf(const Record& record, Field field);

// The fields whose values differ between the two records, in that order.
std::vector<Field> changedFields(const Record& before, const Record& after);

} // namespace tag
