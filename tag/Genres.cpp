/*
 * Turns genre bytes into names and names into genre bytes, using one table whose positions are the
 * numbers. genreName is a bounded lookup and genreNumber a search from the front, so a name taken
 * from the table leads back to its number.
 */
#include "tag/Genres.h"

#include "tag/Text.h"

namespace tag {

// Moving an entry changes the meaning of bytes already stored in files, and respelling one stops
// texts with the present spelling from being found. The list must fill all kGenreCount places: a
// place left over would hold an empty name, which an empty text would then match. genreItems in
// the genre box code also indexes by the numbers of "Instrumental Pop" and "Techno-Industrial", so
// both must stay.
const std::array<std::string_view, kGenreCount> GenreList = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk",
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "Alternative Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native US", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
    "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove",
    "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhytmic Soul", "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore",
    "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover",
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Trash Metal",
};

std::string_view genreName(std::uint8_t number)
{
    // 17 gives "Rock" and 144 the last name.
    return number < kGenreCount ? GenreList[number] : std::string_view();
}

std::uint8_t genreNumber(std::string_view text)
{
    // "Rock " is found as 17, but "rock" is not found.
    const std::string_view wanted = trimmed(text);
    for (std::size_t i = 0; i < kGenreCount; ++i) {
        if (GenreList[i] == wanted)
            return static_cast<std::uint8_t>(i);
    }
    return kNoGenre;
}

} // namespace tag
