// The sandbox's folders include one another one way only: the store (and the rules beneath it)
// includes nothing of the server's connections (http/) nor of its modules, and no folder reaches
// itself again through the others. Headers are included by name alone, so each is found by the
// folder that holds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Which folder includes which (folders relative to sandbox/, "store/rules"), each edge with a file
// that makes it.
using FolderGraph = std::map<std::string, std::map<std::string, std::string>>;

FolderGraph folderGraph(const fs::path& root)
{
    std::map<std::string, std::string> folderOf; // a header's name to its folder
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".h" && path.extension() != ".cpp")
            continue;
        if (path.parent_path() == root || path.lexically_relative(root).begin()->string() == "data")
            continue;
        folderOf[path.filename().string()] = path.parent_path().lexically_relative(root).string();
        sources.push_back(path);
    }
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    FolderGraph graph;
    for (const fs::path& path : sources) {
        const std::string here = path.parent_path().lexically_relative(root).string();
        graph[here];
        std::ifstream file(path);
        std::string line;
        std::smatch found;
        while (std::getline(file, line))
            if (std::regex_search(line, found, include)) {
                const auto there = folderOf.find(fs::path(found[1].str()).filename().string());
                if (there != folderOf.end() && there->second != here)
                    graph[here].emplace(there->second, path.filename().string() + " -> " + found[1].str());
            }
    }
    return graph;
}

// A path of folders from `from` back to itself, when there is one.
std::vector<std::string> cycleFrom(const FolderGraph& graph, const std::string& from)
{
    std::vector<std::string> path{from};
    std::set<std::string> seen;
    std::function<bool(const std::string&)> reach = [&](const std::string& folder) {
        const auto edges = graph.find(folder);
        if (edges == graph.end())
            return false;
        for (const auto& [next, file] : edges->second) {
            path.push_back(next);
            if (next == from || (seen.insert(next).second && reach(next)))
                return true;
            path.pop_back();
        }
        return false;
    };
    return reach(from) ? path : std::vector<std::string>{};
}

bool isUnder(const std::string& folder, const std::string& top)
{
    return folder == top || folder.rfind(top + "/", 0) == 0;
}

TEST(SandboxFoldersTest, StoreIncludesNeitherHTTPNorModulesAndNoFoldersCycle)
{
    const FolderGraph graph = folderGraph(fs::path(TRAVONIX_SANDBOX_DATA).parent_path());
    ASSERT_TRUE(graph.count("store") && graph.count("http") && graph.count("modules"));
    for (const auto& [folder, edges] : graph) {
        if (!isUnder(folder, "store"))
            continue;
        for (const auto& [there, file] : edges)
            EXPECT_FALSE(isUnder(there, "http") || isUnder(there, "modules")) << folder << ": " << file;
    }
    for (const auto& [folder, edges] : graph) {
        const auto cycle = cycleFrom(graph, folder);
        std::ostringstream shown;
        for (size_t at = 0; at + 1 < cycle.size(); ++at)
            shown << cycle[at] << " -> " << cycle[at + 1] << " (" << graph.at(cycle[at]).at(cycle[at + 1]) << ") ";
        EXPECT_TRUE(cycle.empty()) << "a cycle of folders: " << shown.str();
    }
}

} // namespace
