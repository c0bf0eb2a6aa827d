#pragma once
// Services of the program around the controls, set by a test and installed for its life.
#include "app/shared/AppServices.h"

class FakeAppServices : public CAppServices {
public:
    FakeAppServices() { previous_ = SetAppServices(this); }
    ~FakeAppServices() override { SetAppServices(previous_); }
    // A copy would restore previous_ once more on its own destruction and undo the installation
    // while the original still lives.
    FakeAppServices(const FakeAppServices&) = delete;
    FakeAppServices& operator=(const FakeAppServices&) = delete;

    CScheduleTask* GetTask() const override { return task; }
    std::string GetLastTaskFolder() const override { return lastTaskFolder; }
    bool GetShowTeacherByGroup() const override { return showTeacherByGroup; }
    int GetWeekTableBackground() const override { return background; }
    std::vector<std::string> GetSubjectSelection() const override { return subjects; }
    CTipWnd* GetTipWnd() const override { return tipWnd; }
    bool GetShowRoomNumber() const override { return showRoomNumber; }
    // Counts the request; the counters are mutable because the overridden methods are const.
    void ShowSettingsDialog() const override { ++settingsShown; }
    void ShowTaskInfoDialog() const override { ++taskInfoShown; }
    const CConfigHost* GetProgramConfig() const override { return config; }
    CWeekTablePageLayout* GetWeekPageLayout() const override { return weekLayout; }
    bool SaveWeekPageLayout() const override
    {
        ++layoutSaves;
        return true;
    }
    std::string GetSchoolName() const override { return schoolName; }
    std::string GetSetSchoolName() const override { return setSchoolName; }
    bool GetColorTable() const override { return colorTable; }
    std::string GetExportFolder() const override { return exportFolder; }
    // Kept apart from exportFolder, so GetExportFolder goes on returning the test's value.
    void StoreExportFolder(const std::string& folder) const override { storedExportFolder = folder; }
    int GetImportFormat() const override { return importFormat; }
    // Writes the same field GetImportFormat reads, so a stored format is read back.
    void StoreImportFormat(int format) const override { importFormat = format; }

    CScheduleTask* task = nullptr;
    std::string lastTaskFolder;
    bool showTeacherByGroup = true;
    int background = 1;
    std::vector<std::string> subjects;
    CTipWnd* tipWnd = nullptr;
    bool showRoomNumber = true;
    mutable int settingsShown = 0;
    mutable int taskInfoShown = 0;
    const CConfigHost* config = nullptr;
    CWeekTablePageLayout* weekLayout = nullptr;
    mutable int layoutSaves = 0;
    std::string schoolName;
    std::string setSchoolName;  // empty: zem.ini names no school
    bool colorTable = false;
    std::string exportFolder;
    mutable std::string storedExportFolder;
    mutable int importFormat = 1;

private:
    // What SetAppServices returned at construction, restored by the destructor.
    CAppServices* previous_ = nullptr;
};
