#include "cli/Targets.h"

#include "browse/Listing.h"
#include "browse/NameOrder.h"
#include "cli/System.h"
#include "files/Paths.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace cli {

namespace {

std::string reason(int error)
{
    return error != 0 ? std::strerror(error) : "unknown error";
}

class Resolver {
public:
    Resolver(const TargetRequest& request, const TargetError& error)
        : request_(request)
        , error_(error)
    {
    }

    Targets resolve()
    {
        std::vector<std::string> operands;
        for (const std::string& operand : request_.operands) {
            if (operand == "-" && request_.in) {
                std::vector<std::string> names = readNames(*request_.in, request_.nulNames);
                operands.insert(operands.end(), names.begin(), names.end());
            } else {
                operands.push_back(operand);
            }
        }
        if (request_.operands.empty())
            operands.push_back(".");
        // The folders named whole come first in deciding where a file goes,
        // wherever they stand: a file is worked on once.
        // A name ending in ".mp3" is a file, as in the window's list (a
        // folder so named included); any other name must be a folder.
        for (const std::string& operand : operands) {
            if (browse::isMp3Name(files::fileNameOf(operand))) {
                addFile(operand);
                continue;
            }
            errno = 0;
            const system::Entry entry = system::entryOf(operand);
            if (entry == system::Entry::Folder)
                addFolder(operand, false);
            else if (entry == system::Entry::Other)
                fail(operand, "not an MP3 file: the name does not end in .mp3");
            else
                fail(operand, request_.folderError + reason(errno));
        }
        for (Target& target : result_.targets) {
            if (!target.whole)
                checkNamed(target);
        }
        // Files of a folder that is also worked on whole go with it.
        std::vector<Target> kept;
        for (Target& target : result_.targets) {
            if (target.whole || !whole_.contains(target.folder))
                kept.push_back(std::move(target));
        }
        result_.targets = std::move(kept);
        return std::move(result_);
    }

private:
    void fail(std::string_view path, std::string_view what)
    {
        result_.failed = true;
        error_(path, what);
    }

    void addFolder(const std::string& shown, bool reached)
    {
        errno = 0;
        const std::optional<std::string> folder = system::resolvedFolder(shown);
        if (!folder) {
            fail(shown, request_.folderError + reason(errno));
            return;
        }
        if (!whole_.insert(*folder).second)
            return;
        errno = 0;
        std::optional<std::vector<std::string>> names = browse::readMp3Names(*folder);
        if (!names) {
            fail(reached ? *folder : shown, "cannot list the folder: " + reason(errno));
            return;
        }
        if (!names->empty() || !reached) {
            order().sort(*names);
            Target target;
            target.folder = *folder;
            target.whole = true;
            for (const std::string& name : *names)
                target.shown.push_back(files::pathInFolder(shown, name));
            target.names = std::move(*names);
            result_.targets.push_back(std::move(target));
        }
        if (!request_.recursive)
            return;
        std::optional<std::vector<std::string>> subfolders = browse::readSubfolderNames(*folder);
        if (!subfolders)
            return; // the listing above read the folder; a second failure is not told twice
        order().sort(*subfolders);
        for (const std::string& name : *subfolders) {
            const std::string path = files::pathInFolder(shown, name);
            // As find and cp -r: a link is not followed, so the walk stays
            // inside the tree it was given and cannot go round in a loop.
            if (!system::isLink(path))
                addFolder(path, true);
        }
    }

    // Whether every file named is there: many of one folder are looked up
    // in its listing, which costs a few calls for all of them, a few alone
    // one look each.
    void checkNamed(const Target& target)
    {
        static constexpr std::size_t kListFrom = 16;
        if (target.names.size() < kListFrom) {
            for (std::size_t i = 0; i < target.names.size(); ++i) {
                errno = 0;
                if (system::entryOf(files::pathInFolder(target.folder, target.names[i])) == system::Entry::Missing)
                    fail(target.shown[i], reason(errno));
            }
            return;
        }
        errno = 0;
        const std::optional<std::vector<std::string>> listed = browse::readMp3Names(target.folder);
        if (!listed) {
            fail(target.folder, "cannot list the folder: " + reason(errno));
            return;
        }
        const std::unordered_set<std::string_view> there(listed->begin(), listed->end());
        for (std::size_t i = 0; i < target.names.size(); ++i) {
            if (!there.contains(target.names[i]))
                fail(target.shown[i], reason(ENOENT));
        }
    }

    void addFile(const std::string& path)
    {
        const std::string name(files::fileNameOf(path));
        std::string parent = path.substr(0, path.size() - name.size());
        if (parent.empty())
            parent = ".";
        // Names from find share their folders: each is resolved once.
        auto known = parents_.find(parent);
        if (known == parents_.end()) {
            errno = 0;
            std::optional<std::string> resolved = system::resolvedFolder(parent);
            resolveError_[parent] = errno;
            known = parents_.emplace(parent, std::move(resolved)).first;
        }
        const std::optional<std::string>& folder = known->second;
        if (!folder) {
            fail(path, reason(resolveError_[parent]));
            return;
        }
        auto [at, added] = named_.try_emplace(*folder, result_.targets.size());
        if (added) {
            Target target;
            target.folder = *folder;
            result_.targets.push_back(std::move(target));
        }
        Target& target = result_.targets[at->second];
        if (!namesIn_[*folder].insert(name).second)
            return;
        target.names.push_back(name);
        target.shown.push_back(path);
    }

    const TargetRequest& request_;
    const TargetError& error_;
    Targets result_;
    // Made at the first folder: files named alone need no collation.
    browse::NameOrder& order()
    {
        if (!order_)
            order_ = std::make_unique<browse::NameOrder>();
        return *order_;
    }
    std::unique_ptr<browse::NameOrder> order_;
    std::set<std::string> whole_;
    std::map<std::string, std::size_t> named_;
    std::map<std::string, std::optional<std::string>> parents_;
    std::map<std::string, int> resolveError_;
    std::map<std::string, std::set<std::string>> namesIn_;
};

} // namespace

std::vector<std::string> readNames(std::istream& in, bool nul)
{
    std::vector<std::string> names;
    std::string name;
    const bool crlf = !nul && system::linesMayEndInCrLf();
    while (std::getline(in, name, nul ? '\0' : '\n')) {
        // Only a CR that a LF follows: the last line may end without one.
        if (crlf && !in.eof() && !name.empty() && name.back() == '\r')
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

Targets resolveTargets(const TargetRequest& request, const TargetError& error)
{
    return Resolver(request, error).resolve();
}

} // namespace cli
