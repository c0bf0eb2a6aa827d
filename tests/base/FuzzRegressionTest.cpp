// Inputs that once made a fuzz target crash, hang or break a promise run clean now. They live in
// data/fuzz-regressions/<target>/, one file each.
#include "testing/fuzz/FuzzTargets.h"

#include "base/ScheduleTask.h"
#include "base/TaskInfo.h"
#include "platform/Text.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FuzzRegression, InputsThatOnceFoundFaultsRunClean)
{
    const std::filesystem::path root = std::filesystem::path(ZEM_TEST_DATA_DIR) / "fuzz-regressions";
    for (const std::filesystem::directory_entry& folder : std::filesystem::directory_iterator(root)) {
        const zemfuzz::Target target = zemfuzz::FindTarget(folder.path().filename().string());
        ASSERT_NE(target, nullptr) << "no fuzz target for " << folder.path();
        for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            const std::string bytes = ReadRaw(file.path().string());
            EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        }
    }
}

// The timetables of the fuzzers' school as the program saves them, with input.xml as their pair:
// the output target reads such a file as the program does, so that saved files can seed it; one
// whose pair stamp is damaged is read as no pair's, saved under new stamps.
TEST(FuzzRegression, TheOutputTargetReadsTimetablesTheProgramSaved)
{
    TempFolder dir;
    CTaskInfo info;
    info.SetTaskFolder(dir.path() + "school");
    info.SetTaskName("school");
    std::filesystem::create_directories(info.GetTaskFolder());
    ASSERT_TRUE(info.WriteToFile());
    WriteRaw(info.GetInputFilePath(), ReadRaw(std::string(ZEM_TEST_DATA_DIR) + "/input/full.xml"));
    {
        CScheduleTask task;
        ASSERT_TRUE(task.Open(info.GetTaskFile()));
        auto* plan = static_cast<CCourseInfo*>(task.GetCourseInfoList().begin()->second);
        task.SetCourseNode(plan, "", false, tagTABLE_NODE{0, 0, 0}, 0);
        ASSERT_TRUE(task.SaveInputAndOutput());
    }
    const std::string saved = ReadRaw(info.GetOutputFilePath());
    ASSERT_NE(saved.find(" pair=\""), std::string::npos);
    const zemfuzz::Target target = zemfuzz::FindTarget("output_xml");
    ASSERT_NE(target, nullptr);
    for (const std::string& bytes : {saved, zem::ReplaceAll(saved, " pair=\"", " pair=\"no stamp ")}) {
        SCOPED_TRACE(bytes.substr(0, 120));
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

}  // namespace
