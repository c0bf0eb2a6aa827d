/*
 * Opens a scheduling task from its task file and answers lookups over its object lists. Open reads
 * the task info, names the task when the file gives no name, and refuses a reader while a restore
 * is unfinished. A writer takes the folder lock before leftovers are cleaned, and only then are
 * the input data, output data, temporary tables, report info and backup info read, in that order.
 * m_inputReadFailed, m_readOnly and m_writer are set by Open and consulted by CheckSavable, which
 * refuses to save a read-only task or one whose input.xml was not read in full. The remaining
 * methods find objects or names by id, count a teacher's classes and weekly lessons, and bound a
 * course's lessons on one day.
 */
#include "base/ScheduleTask.h"

#include "base/Log.h"
#include "base/TaskFolder.h"
#include "base/TaskFolderRestore.h"
#include "base/TaskXml.h"
#include "base/Utility.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// The cast is not checked: it relies on each list holding objects of T only, so every getter below
// pairs a list with its own type.
template <typename T>
T* FindAs(const CZemObjectList& list, const std::string& id)
{
    return static_cast<T*>(list.Find(id));
}

// An id that is not in the list gives empty text rather than null, so callers can print the result
// directly.
std::string NameOf(const CZemObjectList& list, const std::string& id)
{
    const CZemObject* object = list.Find(id);
    return object ? object->GetName() : std::string();
}

}  // namespace

CScheduleTask::CScheduleTask() = default;

CScheduleTask::~CScheduleTask() { Clear(); }

bool CScheduleTask::Open(const std::string& taskFile, TaskAccess access)
{
    // Until input.xml is read in full, nothing of this task is saved over the files.
    m_inputReadFailed = true;
    if (!IsPathExist(taskFile, false))
        return false;
    std::string error;
    if (!m_taskInfo.ReadFromFile(taskFile, &error)) {
        // A path without '/' makes rfind return npos, which wraps to 0 when one is added, so the
        // whole path is shown.
        const std::size_t slash = taskFile.rfind('/');
        zem::ShowMessage(zem::Format("读取 %s 文件出错！\n\n%s", taskFile.substr(slash + 1).c_str(), error.c_str()),
                         "提示", zem::MessageIcon::Error);
        return false;
    }
    // A task needs a name for its windows, backups and copies: without a readable one it takes its
    // folder's, and the user hears why.
    if (m_taskInfo.GetTaskName().empty()) {
        std::string folder = m_taskInfo.GetTaskFolder();
        // Trailing slashes are stripped first, so "D:/tasks/Math/" gives "Math" rather than an
        // empty name.
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        std::string name = folder.substr(folder.rfind('/') + 1);
        // With no usable folder name, the file name minus its last extension is used:
        // ".../term1.task" becomes "term1". A file name without a dot is used whole.
        if (name.empty() || name == "." || name == "..") {
            name = taskFile.substr(taskFile.rfind('/') + 1);
            name = name.substr(0, name.rfind('.'));
        }
        m_taskInfo.SetTaskName(name);
        zem::ShowMessage(zem::Format("排课任务文件 %s 中的任务名称（Name）无法读取，已改用文件夹的名称“%s”。",
                                     taskFile.c_str(), name.c_str()),
                         "提示", zem::MessageIcon::Warning);
    }
    m_readOnly = access == TaskAccess::ReadOnly;
    // A reader may not undo the restore, and the half restored folder is no task to read.
    if (m_readOnly && TaskFolderRestore::IsUnfinished(m_taskInfo.GetTaskFolder())) {
        zem::ShowMessage(zem::Format("排课任务“%s”的恢复备份没有完成（可能正在进行，或上次被中止），其中的文件现在不能读取。\n\n"
                                     "请等恢复完成，或先打开该排课任务（打开时会撤销被中止的恢复），然后再试。",
                                     m_taskInfo.GetTaskName().c_str()),
                         "提示", zem::MessageIcon::Warning);
        return false;
    }
    // Cleanup runs only once the lock is held, so files are removed only by the process that may
    // write the folder. An unsupported lock also counts as held.
    if (!m_readOnly) {
        if (!LockForWriting())
            return false;
        m_writer = true;
        CleanUpLeftovers();
    }
    // Paths here are joined by plain concatenation, so the task folder is expected to end in '/'.
    SetConfigFile(m_taskInfo.GetTaskFolder() + "task.ini");
    // A failed input read ends Open here: the output, the temporary tables, and the report and
    // backup info are not read.
    if (!ReadInputData())
        return false;
    // The lost plans are collected before MaintainInputIntegrities runs, but they are shown only
    // after the output has been read.
    const std::vector<std::string> lost = LostPlans();
    MaintainInputIntegrities();
    ReadOutputData();
    ShowLostPlans(lost);
    ReadTempTables();
    ReadReportInfo();
    ReadBackupInfo();
    return true;
}

// The temporary tables of classes, teachers, courses and self-studies are marked clean just after
// reading, so data that was only loaded does not count as changed.
void CScheduleTask::ReadTempTables()
{
    for (CZemObjectList* list : {&m_classes, &m_teachers, &m_courses, &m_selfStudies})
        for (const auto& [id, object] : *list) {
            auto* owner = static_cast<CZemTableObject*>(object);
            owner->ReadTempTable();
            owner->GetTempTable().SetDirty(false);
        }
    for (const auto& [id, object] : m_rooms) {
        CComplexTable& places = static_cast<CRoomInfo*>(object)->GetComplexTable();
        places.ReadTemps();
        // Each room's table set is walked twice, once for temporary and once for ordinary tables.
        // Enum returns null past the last index, which ends each loop.
        for (const bool temp : {true, false})
            for (int i = 0; CCourseTable* table = places.Enum(temp, i); ++i)
                table->SetDirty(false);
    }
}

// Fails only when another program holds the lock. Locked, Unsupported and any result the switch
// does not list all return true.
bool CScheduleTask::LockForWriting()
{
    const std::string folder = m_taskInfo.GetTaskFolder();
    // An empty task folder is locked as the working directory.
    switch (m_lock.Lock(folder.empty() ? "./" : folder)) {
    case zem::FolderLock::Result::Locked:
        return true;
    case zem::FolderLock::Result::Busy:
        zem::ShowMessage("该排课任务正在被其他程序使用", "提示", zem::MessageIcon::Warning);
        return false;
    case zem::FolderLock::Result::Unsupported:
        // A file system without locks must not keep the user from the task.
        CLog::inst()->Log("file", "no lock on %s", folder.c_str());
        return true;
    }
    return true;
}

bool CScheduleTask::CheckSavable()
{
    if (m_readOnly) {
        zem::ShowMessage("该排课任务是以只读方式打开的，不能保存。", "提示", zem::MessageIcon::Warning);
        return false;
    }
    if (m_inputReadFailed) {
        zem::ShowMessage("打开任务时，input.xml 未能完整读入。为免覆盖文件中的数据，本次未保存。", "提示",
                         zem::MessageIcon::Warning);
        return false;
    }
    // A task opened for writing and then given a new folder takes the new one at its first save.
    return taskxml::CheckTaskFolder(*this) && (!m_writer || LockForWriting());
}

// The loop reaches one level below Backup and proctor, for example proctor/<set name>, but not
// deeper. A Backup or proctor entry that is a file or a link is skipped.
void CScheduleTask::CleanUpLeftovers() const
{
    // A restore or a backup the program was stopped in is undone or finished before anything is read.
    const std::string folder = m_taskInfo.GetTaskFolder();
    // An interrupted restore is finished first, and the backup staging is cleaned next, before any
    // temporary files are counted and removed.
    TaskFolderRestore::FinishInterrupted(folder);
    if (zem::RealFolderExists(folder + "Backup"))
        TaskFolder::CleanStaging(folder + "Backup");
    // Saves write into the task folder, the backup copies and the invigilation sets.
    int removed = zem::RemoveOwnTemporaryFiles(folder);
    for (const char* sub : {"Backup", "proctor"}) {
        std::vector<zem::FolderEntry> entries;
        if (!zem::RealFolderExists(folder + sub) || !zem::ListFolder(folder + sub, entries))
            continue;
        for (const zem::FolderEntry& entry : entries)
            if (entry.isFolder)
                removed += zem::RemoveOwnTemporaryFiles(folder + sub + "/" + entry.name);
    }
    if (removed > 0)
        CLog::inst()->Log("file", "removed %d temporary files left in %s", removed, folder.c_str());
}

CClassInfo* CScheduleTask::GetClass(const std::string& id) const { return FindAs<CClassInfo>(m_classes, id); }
CTeacherInfo* CScheduleTask::GetTeacher(const std::string& id) const { return FindAs<CTeacherInfo>(m_teachers, id); }
CRoomInfo* CScheduleTask::GetRoom(const std::string& id) const { return FindAs<CRoomInfo>(m_rooms, id); }
CSubjectInfo* CScheduleTask::GetSubject(const std::string& id) const { return FindAs<CSubjectInfo>(m_subjects, id); }

CCourseAssistant* CScheduleTask::GetAssistant(const std::string& courseId) const
{
    return FindAs<CCourseAssistant>(m_assistants, courseId);
}

CCombineClass* CScheduleTask::GetCC(const std::string& courseId) const
{
    return m_combineClasses.FindByCourse(courseId);
}

CMutexSubject* CScheduleTask::GetMutexSubject(const std::string& subjectId) const
{
    // The list has no meaningful order; the first rule found in its iteration order wins.
    for (const auto& [id, object] : m_mutexSubjects) {
        auto* rule = static_cast<CMutexSubject*>(object);
        if (IsStringInArray(rule->GetSubjectArray(), subjectId))
            return rule;
    }
    return nullptr;
}

// Courses are searched before self-studies, so an id found in both lists yields the course.
CCourseInfo* CScheduleTask::FindCourse(const std::string& id) const
{
    if (CZemObject* course = m_courses.Find(id))
        return static_cast<CCourseInfo*>(course);
    return FindAs<CCourseInfo>(m_selfStudies, id);
}

std::string CScheduleTask::GetClassNameA(const std::string& id) const { return NameOf(m_classes, id); }
std::string CScheduleTask::GetTeacherName(const std::string& id) const { return NameOf(m_teachers, id); }
std::string CScheduleTask::GetSubjectName(const std::string& id) const { return NameOf(m_subjects, id); }
std::string CScheduleTask::GetRoomName(const std::string& id) const { return NameOf(m_rooms, id); }

void CScheduleTask::GetFullCourseList(std::vector<CCourseInfo*>& out) const
{
    for (const auto& [id, object] : m_courses)
        out.push_back(static_cast<CCourseInfo*>(object));
    for (const auto& [id, object] : m_selfStudies)
        out.push_back(static_cast<CCourseInfo*>(object));
}

// Teacher ids match case-insensitively, class ids exactly. For example, a teacher's courses in
// classes A, A and B count as 2.
int CScheduleTask::GetClassCountOfTeacher(const CZemObjectList& courses, const std::string& teacherId) const
{
    std::vector<std::string> classIds;
    for (const auto& [id, object] : courses) {
        const auto* course = static_cast<const CCourseInfo*>(object);
        if (!zem::EqualsNoCase(course->GetTeacherId(), teacherId))
            continue;
        bool seen = false;
        for (const std::string& classId : classIds)
            seen = seen || classId == course->GetClassId();
        if (!seen)
            classIds.push_back(course->GetClassId());
    }
    return static_cast<int>(classIds.size());
}

// The week counts are summed as a CWeekCount and turned into a whole count once, at the end.
int CScheduleTask::GetWeekCountOfTeacher(const CZemObjectList& courses, const std::string& teacherId) const
{
    CWeekCount sum;
    for (const auto& [id, object] : courses) {
        const auto* course = static_cast<const CCourseInfo*>(object);
        if (zem::EqualsNoCase(course->GetTeacherId(), teacherId))
            sum += course->GetWeekCount();
    }
    return sum.GetWholeCount();
}

int CScheduleTask::GetWeekCountOfMutexSubject(CMutexSubject* rule, const CZemObjectList& courses,
                                              const std::string& classId) const
{
    // A null rule counts as no lessons.
    if (!rule)
        return 0;
    CWeekCount sum;
    for (const auto& [id, object] : courses) {
        const auto* course = static_cast<const CCourseInfo*>(object);
        if (zem::EqualsNoCase(course->GetClassId(), classId) &&
            IsStringInArray(rule->GetSubjectArray(), course->GetSubjectId()))
            sum += course->GetWeekCount();
    }
    return sum.GetWholeCount();
}

// out is not cleared, so the ids are added to whatever it already holds. A null course adds
// nothing.
void CScheduleTask::GetAllTeacherId(std::vector<std::string>& out, CCourseInfo* course, bool withCombined) const
{
    if (!course)
        return;
    auto addTeachersOf = [&](const CCourseInfo* c) {
        AddUniqueString(out, c->GetTeacherId());
        if (const CCourseAssistant* assistant = GetAssistant(c->GetId()))
            for (const std::string& teacherId : assistant->GetAssistants())
                AddUniqueString(out, teacherId);
    };
    addTeachersOf(course);
    if (!withCombined)
        return;
    if (const CCombineClass* combined = GetCC(course->GetId())) {
        for (const std::string& otherId : combined->GetCombineCourse()) {
            // The course's own id is skipped in its combined group. An id with no course behind it
            // is also passed over.
            if (zem::EqualsNoCase(otherId, course->GetId()))
                continue;
            if (const CCourseInfo* other = FindCourse(otherId))
                addTeachersOf(other);
        }
    }
}

std::string CScheduleTask::GetAllTeacherName(CCourseInfo* course, bool fullName, bool withCombined) const
{
    if (!course)
        return {};
    std::vector<std::string> ids;
    GetAllTeacherId(ids, course, withCombined);
    std::string names;
    // Ids without a teacher are skipped before the separator is added, so the names are joined by
    // single spaces with none at either end.
    for (const std::string& id : ids) {
        const CTeacherInfo* teacher = GetTeacher(id);
        if (!teacher)
            continue;
        if (!names.empty())
            names += ' ';
        names += fullName ? teacher->GetName() : teacher->GetShortName();
    }
    return names;
}

// Returns the larger of two bounds: whole blocks of continuous lessons spread over the days, and
// all lessons spread evenly. For example, 5 lessons in blocks of 2 taken twice over 5 days gives
// blocks 2, a block bound of 2*0+2=2 and a lesson bound of 1, so the result is 2.
int CScheduleTask::GetOneDayMaxNodes(const CCourseInfo* course) const
{
    if (!course)
        return 0;
    const CWeekCount& count = course->GetWeekCount();
    // A half lesson takes a whole period on its day, so it counts as one.
    const int lessons = count.GetWholeCount() + (count.HasHalfNode() ? 1 : 0);
    // With no day in use there is nothing to spread over: the whole week may fall on one day.
    const int days = m_schoolStructure.GetWeekDayCount();
    if (days <= 0)
        return lessons;
    const int block = course->GetContinuousNodes() < 2 ? 1 : course->GetContinuousNodes();
    const int times = course->GetContinuousTimes();
    // times caps the number of blocks. When times is 0, or fewer full blocks fit than it asks for,
    // the count of full blocks is used.
    const int blocks = (times == 0 || lessons / block < times) ? lessons / block : times;
    const int perDayByBlocks = block * (blocks / days) + (blocks % days != 0 ? block : 0);
    const int perDayByLessons = (lessons + days - 1) / days;
    return std::max(perDayByBlocks, perDayByLessons);
}
