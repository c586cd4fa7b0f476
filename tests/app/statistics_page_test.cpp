// The address the browser is given at exit: a file of the data set becomes a
// file URL whose path survives any folder name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/entry.h"
#include "test_support.h"

namespace {

TEST(StatisticsPage, FolderNamesAreEscapedInTheFileUrl) {
    const std::string address = statisticsPageAddress();
    if (address.empty() || address.find("://") != std::string::npos)
        GTEST_SKIP() << "the build opens no file of its own";
    TempDir dir;
    const std::string folder = dir.file("my game #1 100%");
    std::filesystem::create_directory(folder);
    ScopedWorkingDir cwd(folder);
    EXPECT_EQ(statisticsPageUrl(), "file://" + dir.path() + "/my%20game%20%231%20100%25/" + address);
}

}  // namespace
