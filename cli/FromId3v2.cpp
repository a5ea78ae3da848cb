/*
 * Turns the paths of a from-id3v2 command line into folder runs, which the caller's `runFolder`
 * carries out. fromId3v2 first rules out what cannot run, then either hands over one whole folder
 * with null names, or groups the files through filesByFolder and runs group after group. The
 * checks all come before the first run, so a refused command line has started nothing.
 */
#include "cli/FromId3v2.h"

#include "files/Folder.h"
#include "files/Paths.h"
#include "v2/Id3v2.h"

#include <algorithm>

namespace cli {

std::vector<FolderFiles> filesByFolder(const std::vector<std::string>& paths)
{
    std::vector<FolderFiles> groups;
    for (const std::string& path : paths) {
        const std::string_view name = files::fileNameOf(path);
        std::string folder = path.substr(0, path.size() - name.size());
        // A bare name such as `a.mp3` leaves nothing before it and means the current folder.
        if (folder.empty())
            folder = ".";
        auto group = std::find_if(groups.begin(), groups.end(), [&](const FolderFiles& g) { return g.folder == folder; });
        if (group == groups.end()) {
            groups.push_back({folder, {}});
            // push_back may move the vector's elements, so the iterator is taken afresh before it
            // is used below.
            group = groups.end() - 1;
        }
        // A file named twice is filled once: its second run would find
        // nothing to change, and undo would list it twice.
        if (std::find(group->names.begin(), group->names.end(), name) == group->names.end())
            group->names.emplace_back(name);
    }
    return groups;
}

int fromId3v2(const Arguments& a, Streams& s, const FolderRun& runFolder)
{
    if (!v2::readsValues()) {
        s.err << "ondrel-cli: this build reads no ID3v2 values (it was built without TagLib); nothing was written\n";
        return kSomeFailed;
    }
    if (a.files.empty())
        return runFolder(a.folder, nullptr);
    const auto folder = std::find_if(a.files.begin(), a.files.end(), [](const std::string& p) { return files::isFolder(p); });
    if (folder != a.files.end()) {
        if (a.files.size() == 1)
            return runFolder(*folder, nullptr);
        s.err << "ondrel-cli: from-id3v2 takes one folder or files, not the folder '" << *folder
              << "' with others; nothing was written\n";
        return kUsage;
    }
    for (const std::string& path : a.files) {
        if (files::fileNameOf(path).empty()) {
            s.err << "ondrel-cli: " << path << ": not a file name; nothing was written\n";
            return kUsage;
        }
    }
    const std::vector<FolderFiles> groups = filesByFolder(a.files);
    int status = kDone;
    for (const FolderFiles& group : groups) {
        // Each folder's report under its name, when there are several.
        if (groups.size() > 1 && !a.json)
            s.out << (&group == &groups.front() ? "" : "\n") << "In " << group.folder << ":\n";
        // The highest status wins: 0, then 1, then 0 gives 1. A folder that reports failure does
        // not keep the later ones from running.
        status = std::max(status, runFolder(group.folder, &group.names));
    }
    return status;
}

} // namespace cli
