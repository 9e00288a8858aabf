// The walks of scripts/shell, as their first lines say to run them: their pictures land in the
// folder the README names, which git ignores, and which the first picture makes (no run line needs
// it made before).
#include "FileText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kPictures = "walk-pictures/";

const fs::path& repository()
{
    static const fs::path root = fs::path(TRAVONIX_SOURCE_RESOURCES).parent_path();
    return root;
}

TEST(WalkScriptsTest, EveryPictureOfAWalkLandsInTheIgnoredFolderTheReadmeNames)
{
    EXPECT_NE(fileText(repository() / ".gitignore").find("\n/" + kPictures + "\n"), std::string::npos);
    EXPECT_NE(fileText(repository() / "README.md").find("`" + kPictures + "`"), std::string::npos);
    size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(repository() / "scripts" / "shell")) {
        if (entry.path().extension() != ".script")
            continue;
        const std::string script = fileText(entry.path());
        EXPECT_NE(script.find("#   TRAVONIX_HOME=$(mktemp -d) build/bin/travonix "), std::string::npos)
            << entry.path().filename() << " says how to run it on a fresh home";
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("snapshot ", 0) != 0)
                continue;
            ++pictures;
            EXPECT_EQ(line.rfind("snapshot " + kPictures, 0), 0u) << entry.path().filename() << ": " << line;
        }
    }
    EXPECT_GT(pictures, 0u);
}

} // namespace
