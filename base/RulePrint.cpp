// The rules of a task printed family by family, and the plans' lessons as one number.
#include "base/RulePrint.h"

#include "base/ScheduleTask.h"
#include "base/ScheduleValidator.h"
#include "base/ValidationFacts.h"

namespace {

// One line per object in the list's order: "id\t", what print adds, then a newline; an empty list
// adds nothing.
template <class T, class Print>
void PrintList(const CZemObjectList& list, std::string& out, Print print)
{
    for (const T* object : ObjectsInOrder<T>(list)) {
        out += object->GetId() + '\t';
        print(*object, out);
        out += '\n';
    }
}

void PrintIds(const std::vector<std::string>& ids, std::string& out)
{
    // Each id is followed by a comma, so ["a","b"] gives "a,b," and an empty list gives nothing.
    for (const std::string& id : ids)
        out += id + ',';
}

void PrintNodes(const CNodeListObject& object, std::string& out) { out += object.GetAllFixedTime(); }

// The five kinds of fixed no-lesson times, and who belongs to each teacher group.
void PrintFixedTimes(const CScheduleTask& task, std::string& out)
{
    for (const CZemObjectList* list :
         {&task.GetFixedTimeOfClassList(), &task.GetFixedTimeOfTeacherList(), &task.GetFixedTimeOfTeacherGroupList(),
          &task.GetFixedTimeOfSubjectList(), &task.GetFixedTimeOfCourseList()}) {
        PrintList<CNodeListObject>(*list, out, PrintNodes);
        // A form feed closes each of the five lists, so a fixed time that moves from one kind of
        // list to another changes the text even when its lines read the same.
        out += '\f';
    }
    PrintList<CTeacherGroupInfo>(task.GetTeacherGroupInfoList(), out,
                                 [](const CTeacherGroupInfo& group, std::string& text) {
                                     PrintIds(group.GetTeacherArray(), text);
                                 });
}

// The slots the school week uses.
void PrintWeek(const CScheduleTask& task, std::string& out)
{
    const CSchoolStructure& week = task.GetSchoolStructure();
    // One character per slot of the whole grid, in day, segment, section order, so the text always
    // has the same length and a position always names the same slot.
    for (int day = 0; day < zem::kDayCount; ++day)
        for (int segment = 0; segment < zem::kSegmentCount; ++segment)
            for (int section = 0; section < zem::kSectionCount; ++section) {
                const tagTABLE_NODE node{day, segment, section};
                // A slot counts as used only when its day is in use, its section lies below the
                // segment's section count and the week does not mark it invalid.
                out += week.IsDayInUse(day) && section < week.GetSectionNodeMaxCount(segment) && !week.IsInvalid(node)
                           ? '1'
                           : '0';
            }
}

void PrintPresets(const CScheduleTask& task, std::string& out)
{
    PrintList<CNodeListObject>(task.GetCoursePresetList(), out, PrintNodes);
}

void PrintCombined(const CScheduleTask& task, std::string& out)
{
    PrintList<CCombineClass>(task.GetCombineCourseList(), out,
                             [](const CCombineClass& combined, std::string& text) {
                                 PrintIds(combined.GetCombineCourse(), text);
                             });
}

void PrintMutexTeachers(const CScheduleTask& task, std::string& out)
{
    PrintList<CMutexOfTeacher>(task.GetMutexOfTeacherList(), out, [](const CMutexOfTeacher& mutex, std::string& text) {
        PrintIds(mutex.GetMutexTeachers(), text);
    });
}

void PrintMutexSubjects(const CScheduleTask& task, std::string& out)
{
    PrintList<CMutexSubject>(task.GetMutexSubjectList(), out, [](const CMutexSubject& mutex, std::string& text) {
        PrintIds(mutex.GetSubjectArray(), text);
    });
}

// Each family of rules with the checks that report what breaks it. No check reads the odd/even
// pairs: their lessons are checked as any others.
struct Family {
    unsigned checks;
    void (*print)(const CScheduleTask&, std::string&);
};
// This order is the order of m_families: the constructor prints the families in it and
// ChangedRulesSince pairs the texts by index.
constexpr Family kFamilies[] = {
    {kCheckFixedTime, PrintFixedTimes},     {kCheckUnavailable, PrintWeek},
    {kCheckPreset, PrintPresets},           {kCheckCombined, PrintCombined},
    {kCheckMutexTeacher, PrintMutexTeachers}, {kCheckMutexSubject, PrintMutexSubjects},
};

void Mix(std::uint64_t& hash, std::uint64_t value)
{
    hash = (hash ^ value) * 1099511628211ull;  // FNV-1a, a word at a time
}

// Every lesson of every plan's own table: slot, half, plan, room and place, from the cells the
// check's walk found held.
std::uint64_t LessonPrint(const validation::ValidationFacts& facts)
{
    // Starts from the 64-bit FNV offset basis; with no held cells that start value is returned
    // unchanged.
    std::uint64_t hash = 14695981039346656037ull;
    for (const validation::ValidationFacts::OwnCell& own : facts.ownCells) {
        const CCourseTableNode& cell = *own.cell;
        // Empty cells add nothing, so only placed lessons affect the print.
        if (cell.IsEmpty())
            continue;
        for (int half = 1; half <= 2; ++half) {
            // Slot and half packed into one word: half is 1 or 2, below 4, so slot 3 half 2 gives
            // 14 and no two slot-half pairs share a value.
            Mix(hash, static_cast<std::uint64_t>(own.slot) * 4 + static_cast<std::uint64_t>(half));
            Mix(hash, cell.GetCourseHandle(half));
            Mix(hash, cell.GetRoomHandle(half));
            Mix(hash, static_cast<std::uint64_t>(cell.GetRoomIndex(half)));
            // Only the number of extra entries enters the print, not their contents.
            Mix(hash, cell.GetMoreVector(half).size());
        }
    }
    return hash;
}

}  // namespace

CRulePrint::CRulePrint(const validation::ValidationFacts& facts) : m_lessons(LessonPrint(facts))
{
    for (const Family& family : kFamilies)
        family.print(facts.task, m_families.emplace_back());
}

unsigned CRulePrint::ChangedRulesSince(const CRulePrint& before) const
{
    // Any difference in the lessons outweighs every rule difference: the result is no checks at
    // all.
    if (m_lessons != before.m_lessons)
        return 0;
    unsigned checks = 0;
    for (std::size_t i = 0; i < std::size(kFamilies); ++i)
        if (m_families[i] != before.m_families[i])
            checks |= kFamilies[i].checks;
    return checks;
}
