#pragma once
// What every rule of the task's check reads, found once a check: the classes, teachers, rooms and
// plans numbered, the fixed no-lesson times indexed, every lesson of the plans' own tables and what
// each books; the words that name them for the log and for the user; and the violations found.
// The families of rules read them, each in a file of its own (ValidationFamilies.h).
#include "base/ScheduleValidator.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace validation {

constexpr int kSlots = zem::kSlotCount;
constexpr int kSlotsPerDay = zem::kSegmentCount * zem::kSectionCount;
using SlotSet = std::bitset<zem::kSlotCount>;
using Lesson = CCourseTableNode::NodeData;

// The weeks of the cycle a lesson takes, as bits: odd weeks, even weeks, or both.
constexpr unsigned kOddWeeks = 1;
constexpr unsigned kEvenWeeks = 2;
constexpr unsigned kEveryWeek = 3;

tagTABLE_NODE NodeOf(int slot);
// The half of a cell stands for every week unless the cell is split.
unsigned WeeksOf(bool split, int half);
const char* WeeksText(unsigned weeks);
std::string SlotText(const CScheduleTask& task, int slot);
// The slot as the windows name it, with the weeks where a lesson takes only one of them.
std::string SlotSaid(const CScheduleTask& task, int slot, unsigned weeks);
std::string Named(const char* kind, const CZemObject& object);
std::string PlanText(const CScheduleTask& task, const CCourseInfo& course);
// " (it holds plan X, split)": what a cell holds where a lesson was looked for.
std::string HoldsText(const CCourseTableNode& cell, int half);

template <class T>
std::vector<T*> SortedById(const CZemObjectList& list)
{
    std::vector<T*> out;
    out.reserve(list.GetCount());
    for (const auto& [id, object] : list)
        out.push_back(static_cast<T*>(object));
    std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->GetId() < b->GetId(); });
    return out;
}

// The part of the task a check asks about: the rules bound to a slot (bookings, tables, fixed
// times, presets, combined classes, exclusive teachers) at the slots, and the rules of a plan's
// whole week (its weekly count, daily maximum and blocks, its class's exclusive subjects) for the
// plans, by their number in the facts. A plan's class brings all its plans, and a plan those that
// stand in for it. The whole task by default.
struct ValidationScope {
    SlotSet periods = SlotSet().set();
    std::vector<std::uint8_t> plans;  // by plan; empty: every plan
    // By plan: whether its table may hold something at the slots; empty: every plan's may.
    std::vector<std::uint8_t> holders;
};

class ValidationFacts {
public:
    struct Plan {
        const CCourseInfo* course = nullptr;
        zem::IdHandle handle = zem::kNoId;
        int cls = -1;
        int group = 0;  // the combined class, or a group of its own
        int subjectFixed = -1;
        int courseFixed = -1;
        std::vector<int> teachers;  // its teacher and assistants that exist, without repeats
        int firstLesson = 0;
        int endLesson = 0;
        int halfLessons = 0;  // lessons placed, counted in halves
        unsigned days = 0;    // bit per day with a lesson
    };

    // One lesson of a plan's own table.
    struct Placed {
        int plan;
        int slot;
        int half;  // the half of the cell holding it
        bool split;
        unsigned weeks;
        Lesson data;
        int room;  // -1 when it names no existing room
    };

    // A cell of a plan's own table that holds something or is marked otherwise than free or
    // blocked, found in the one walk of the plans' tables.
    struct OwnCell {
        int plan;
        int slot;
        CTimeTable::Status status;
        const CCourseTableNode* cell;
    };

    struct Fixed {
        const CFixedTimeOfObject* entry;
        SlotSet slots;
        std::string owner;
        std::string ownerSaid;
    };

    struct RoomClaim {
        int room;
        int slot;
        int week;
        int group;
        int plan;
    };

    // Reads the task: the committed tables (temp false) or the working copies.
    ValidationFacts(CScheduleTask& task, bool temp, unsigned checks, const PlanStandIns& standIns);

    // Reads the tables again for the scope only, the objects, plans and rules as they were read:
    // what a check asks after a move of lessons, many times, without reading the whole task.
    void Rescope(ValidationScope scope);
    // Widens the plans of a scope as Rescope does: a plan's class brings all its plans, a plan
    // those that stand in for it. `scopedClasses` gets the classes of the plans.
    void Widen(std::vector<std::uint8_t>& scoped, std::vector<std::uint8_t>& scopedClasses) const;
    // Whether a check asked over the widened scope finds a violation at `place`.
    static bool Within(const ValidationScope& asked, const std::vector<std::uint8_t>& askedClasses,
                       const ViolationPlace& place);

    bool Wants(unsigned check) const { return (checks & check) != 0; }
    // Whether the rules bound to the slot are asked.
    bool AtSlot(int slot) const { return scope.periods.test(slot); }
    // The slots whose rules are asked, in order.
    const std::vector<int>& Slots() const { return scopeSlots; }
    // Whether the rules of the plan's whole week, or of its class's, are asked.
    bool WholeWeekOf(int plan) const { return scope.plans.empty() || scope.plans[plan] != 0; }
    bool WholeWeekOfClass(int cls) const { return scope.plans.empty() || scopeClasses[cls] != 0; }
    // `place`: the slot, plan or class the violation lies in, as the scope asks them.
    void Report(ScheduleCheck check, std::string text, std::string said, ViolationPlace place);

    const CCourseTable& TableOf(const CZemTableObject& object) const { return object.GetTable(temp); }
    const CCourseTable* PlaceTable(int room, int place) const
    {
        return rooms[room]->GetComplexTable().Enum(temp, place);
    }

    // Dense numbers of everything that can be booked: classes, teachers, then each room's places.
    int ClassObject(int cls) const { return cls; }
    int TeacherObject(int teacher) const { return static_cast<int>(classes.size()) + teacher; }
    int PlaceObject(int room, int place) const
    {
        return static_cast<int>(classes.size() + teachers.size()) + placeBase[room] + place;
    }
    static std::size_t OccupancyIndex(int object, int slot, int week)
    {
        return (static_cast<std::size_t>(object) * kSlots + slot) * 2 + week;
    }
    bool IsConflicted(int object, int slot, unsigned weeks) const;
    // The room of a place number; a room without places has none.
    int RoomOfPlace(int place) const;
    int PlanOf(zem::IdHandle course) const;
    // By the plan's id text: a plan none of whose lessons was ever placed has no handle, and
    // whether one was made for it elsewhere in the process must not change the result.
    int PlanOfId(const std::string& id) const { return id.empty() ? -1 : IndexOf(planById, id); }
    bool SameGroup(int plan, zem::IdHandle other) const;
    // The plan whose lessons the plan's are: itself, or the plan it stands for.
    int Whole(int plan) const { return standsFor[plan] >= 0 ? standsFor[plan] : plan; }
    int IndexOf(const std::unordered_map<std::string_view, int>& index, const std::string& id) const;

    // The words of the log.
    std::string ObjectText(int object) const;
    std::string PlaceText(int room, int place) const;
    const std::string& PlanText(int plan) const;
    std::string PlansText(const std::vector<int>& listed) const;
    std::string At(int slot, unsigned weeks) const;
    // The same for the user: the plan as the windows describe it, the slot as they name it.
    const std::string& PlanSaid(int plan) const;
    std::string PlansSaid(const std::vector<int>& listed) const;
    std::string SlotSaid(int slot, unsigned weeks) const { return validation::SlotSaid(task, slot, weeks); }
    // The day as the slot names say it: the part before the segment's name.
    std::string DaySaid(int day) const;
    std::string ObjectSaid(int object) const;

    CScheduleTask& task;
    const bool temp;
    const unsigned checks;
    ScheduleValidation violations;
    ValidationScope scope;
    std::vector<int> scopeSlots;
    std::vector<std::uint8_t> scopeClasses;  // by class, while the scope has plans

    std::vector<CClassInfo*> classes;
    std::vector<CTeacherInfo*> teachers;
    std::vector<CRoomInfo*> rooms;
    std::unordered_map<std::string_view, int> classIndex;
    std::unordered_map<std::string_view, int> teacherIndex;
    std::unordered_map<zem::IdHandle, int> roomByHandle;
    std::vector<int> placeBase;  // first place number of each room
    SlotSet available;

    std::vector<Plan> plans;
    std::unordered_map<zem::IdHandle, int> planByHandle;
    std::unordered_map<std::string_view, int> planById;
    std::vector<std::vector<int>> classPlans;
    const PlanStandIns& standInIds;
    std::vector<int> standsFor;                 // per plan: the plan it stands for, or -1
    std::vector<std::vector<int>> standInsOf;   // per plan: the plans that stand for it
    std::vector<std::pair<std::string, std::string>> standInTexts;  // a stand-in's text, its plan's

    std::vector<CCoursePreset*> presets;  // by id
    std::vector<int> presetPlans;         // by preset: its plan, or -1
    // Each combined class, by id, with its plans that exist in order.
    std::vector<std::pair<const CCombineClass*, std::vector<int>>> combined;
    // The pairs of mutually exclusive teachers, each once, the smaller number first, in order.
    std::vector<std::pair<int, int>> mutexTeachers;
    std::vector<Fixed> fixedTimes;
    std::vector<int> classFixed;
    std::vector<int> teacherFixed;
    std::vector<std::vector<int>> teacherGroupFixed;

    std::vector<Placed> lessons;
    std::vector<OwnCell> ownCells;  // by plan, then slot
    // Per object, slot and week: the first lesson booking it; a later lesson of another group is a
    // conflict.
    std::vector<int> occupancy;
    std::vector<std::uint8_t> conflicted;
    std::vector<std::size_t> booked;  // the entries of occupancy set, for the next scope to clear
    std::vector<std::pair<std::size_t, int>> conflicts;
    std::vector<RoomClaim> roomClaims;

private:
    // Each plan's words, made when first asked: a narrow check asked many times names the same
    // plans again and again, and the plans do not change while the facts live.
    mutable std::vector<std::string> m_planTexts;
    mutable std::vector<std::string> m_planSaids;

    // The text with each stand-in named as its plan; empty when it names none.
    std::string StandInKey(const std::string& text) const;

    void IndexObjects();
    void IndexPlans();
    void IndexStandIns();
    int AddFixed(const CFixedTimeOfObject& entry, std::string owner, std::string ownerSaid);
    void IndexFixedTimes();
    // The combined classes and exclusive teachers, read once: the rules do not change while the
    // facts live.
    void IndexPartners();
    void CollectLessons();
    void CollectCell(int plan, int slot, CTimeTable::Status status, const CCourseTableNode& cell);
public:
    // Whether the cell holds something the check reads: a lesson, or a status other than free.
    static bool Holds(CTimeTable::Status status, const CCourseTableNode& cell)
    {
        return !cell.IsEmpty() || (status != CTimeTable::kFree && status != CTimeTable::kInvalid);
    }

private:
    void WidenScope();
    void Claim(int object, int lesson);
    void ClaimObjects();
};

}  // namespace validation
