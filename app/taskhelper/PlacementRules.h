#pragma once
// What the placement checks need to know about plans and teachers, read from the task once and
// kept as pointers and slot bit sets, so that a check in the passes' inner loops does no lookup
// by text and builds no text.
#include "app/taskhelper/TaskHelper.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>

using SlotSet = std::bitset<zem::kSlotCount>;

struct CTeacherRules {
    CTeacherInfo* teacher = nullptr;
    SlotSet fixed;  // the teacher's own fixed no-lesson slots
    struct Group {
        const CTeacherGroupInfo* group;
        SlotSet fixed;
    };
    std::vector<Group> groups;  // groups listing the teacher that have fixed slots, in display order
    SlotSet groupFixed;         // all of them together
    std::vector<CTeacherInfo*> exclusive;  // teachers who must not teach at the same time
};

// A teacher's plans as a removal's refill reads them, those of a listed class only, read once:
// each plan's working status grid, and beside it its class's place in display order.
struct CTeacherPlans {
    std::vector<const CTimeTable::Status*> status;
    std::vector<int> classOrder;
    std::size_t index = 0;  // the teacher's place among those read, for marks kept beside
};

struct CPlanRules {
    CCourseInfo* plan = nullptr;
    zem::IdHandle id = zem::kNoId;
    CClassInfo* cls = nullptr;
    int classOrder = -1;  // the class's place in display order, -1 for no listed class
    CSubjectInfo* subject = nullptr;
    const CTeacherInfo* mainTeacher = nullptr;
    bool complete = false;  // class, subject and every teacher exist
    std::vector<const CTeacherRules*> teachers;  // own teacher and assistants
    // Each of them with each teacher who must not teach at the same time, in that order.
    std::vector<std::pair<const CTeacherRules*, const CTeacherInfo*>> exclusivePairs;
    std::vector<const CTeacherInfo*> allTeachers;  // also the teachers of the combined class
    SlotSet classFixed;
    SlotSet subjectFixed;
    SlotSet planFixed;
    SlotSet blocked;  // every fixed slot above and of the teachers and their groups
    SlotSet preset;
    SlotSet groupPreset;  // its own presets and its combined-class partners': its lessons there never move
    SlotSet allowed;  // where its own rules let it go, whatever the timetables hold
    int dayMax = 0;  // most lessons a day under even spreading
    const CCombineClass* combined = nullptr;
    std::vector<CCourseInfo*> partners;  // the other plans of the combined class that exist
    std::vector<CCourseTable*> partnerTables;  // their classes' tables, null for a missing class
    std::vector<const CClassInfo*> combinedClasses;  // classes of the combined class's plans, itself too
    std::vector<zem::IdHandle> group;  // its partners' ids
    bool groupHasNoId = false;  // a partner's id is the empty one
    // Whether a cell's lesson is one of the group's. Most cells a removal asks are empty by then: a
    // combined lesson's teachers are freed by the first of its plans to go.
    bool Holds(zem::IdHandle lesson) const
    {
        if (lesson == id)
            return true;
        if (lesson == zem::kNoId && !groupHasNoId)
            return false;
        return std::find(group.begin(), group.end(), lesson) != group.end();
    }
    std::vector<const CSubjectInfo*> exclusiveSubjects;  // other subjects that must not share its day
    bool hasMutexSubject = false;
    CScheduleTask::CourseNodeTargets targets;  // the tables its lessons are written to
    std::vector<const CTeacherPlans*> teacherPlans;  // of each of targets.teachers
};

// A combined class's plans take their slots together: they are one group, any other plan is a
// group of its own.
inline const void* GroupOf(const CPlanRules& plan)
{
    return plan.combined ? static_cast<const void*>(plan.combined) : static_cast<const void*>(&plan);
}

class CPlacementRules {
public:
    explicit CPlacementRules(CScheduleTask& task) : m_task(task) {}
    // Rules that read the plans, their combined classes and fixed times afresh, as new ones do,
    // but take over from `from` what takes a walk of the school and only the refill after a removal
    // and the passes read, never a check or a placement: the order of the classes and teachers and
    // which plans each teacher teaches. For a caller that adds plans and joins them into combined
    // classes between its checks and never takes a lesson out.
    static std::shared_ptr<CPlacementRules> Renewed(CPlacementRules& from);

    CScheduleTask& Task() { return m_task; }
    // Null for an unknown plan.
    const CPlanRules* Plan(zem::IdHandle id)
    {
        // Handles are small numbers given out in order: a plain table finds them quickest.
        if (id < m_byHandle.size() && m_byHandle[id] != &kNotLooked)
            return m_byHandle[id];
        return LookUp(id);
    }
    const CPlanRules* Plan(CCourseInfo* plan)
    {
        // The checks ask for a few plans many times over: a small table by the pointer's bits
        // answers them before the map.
        Recent& recent = m_recent[(reinterpret_cast<std::uintptr_t>(plan) >> 6) % m_recent.size()];
        if (recent.plan != plan || !plan)
            recent = {plan, FindOrFill(plan)};
        return recent.rules;
    }
    const CPlanRules* PlanOfSlot(const CCourseTableNode& cell, int part)
    {
        // A whole-week lesson holds both week parts.
        const zem::IdHandle id = cell.GetCourseHandle(part == 2 ? 2 : 1);
        return id == zem::kNoId ? nullptr : Plan(id);
    }
    const CTeacherRules* Teacher(const std::string& id);
    // Null for an unknown room; rooms are looked up by handle on every move.
    CRoomInfo* Room(zem::IdHandle id)
    {
        if (id < m_roomByHandle.size() && m_roomByHandle[id].looked)
            return m_roomByHandle[id].room;
        return LookUpRoom(id);
    }
    // Whether the lesson the cell holds at the slot in the week part (0 the whole cell, 1 odd weeks,
    // 2 even weeks) is fixed by a preset of its group: of its plan or of a combined-class partner
    // (one lesson for all of them); the whole cell of an odd/even pair is fixed by either half's, as
    // the pair moves as one. No pass, repair or move takes such a lesson out.
    // Asked for every slot a repair or a pass looks at: most slots are no preset's at all.
    bool FixedByPreset(const CCourseTableNode& cell, int slot, int part = 0)
    {
        if (slot < 0 || slot >= zem::kSlotCount)
            return false;
        if (!m_anyPresetRead)
            ReadAnyPreset();
        if (!m_anyPreset[static_cast<std::size_t>(slot)])
            return false;
        // A whole-week cell holds one lesson for both halves.
        const bool split = cell.IsInterleave();
        const int last = part == 1 || !split ? 1 : 2;
        for (int half = part == 2 && split ? 2 : 1; half <= last; ++half) {
            const zem::IdHandle id = cell.GetCourseHandle(half);
            const SlotSet* preset = id == zem::kNoId ? nullptr : GroupPreset(id);
            if (preset && (*preset)[static_cast<std::size_t>(slot)])
                return true;
        }
        return false;
    }

    // The plans the teacher teaches or assists in, read once.
    const std::vector<CCourseInfo*>& PlansOf(const CTeacherInfo* teacher);
    const CTeacherPlans& TeacherPlans(const CTeacherInfo* teacher);
    // Display order (the order field, then the id), so that every run walks them the same way.
    const std::vector<CClassInfo*>& Classes();
    // The classes' working timetables in that order.
    const std::vector<const CCourseTable*>& ClassTables();
    const std::vector<CTeacherInfo*>& Teachers();
    // The slots a walk over the week visits (ForEachSlot's): the counted sections of the days in use.
    const SlotSet& WeekSlots();

private:
    const CPlanRules* LookUp(zem::IdHandle id);
    const CPlanRules* FindOrFill(CCourseInfo* plan);
    CRoomInfo* LookUpRoom(zem::IdHandle id);
    // The group presets of the plan of the handle, null for none: most plans have none, and their
    // rules need not be read to say so.
    const SlotSet* GroupPreset(zem::IdHandle id)
    {
        // Kept beside the plan's rules wherever those are kept.
        if (id < m_byHandle.size() && m_byHandle[id] != &kNotLooked)
            return m_presetByHandle[id];
        return LookUpGroupPreset(id);
    }
    const SlotSet* LookUpGroupPreset(zem::IdHandle id);
    void ReadAnyPreset();
    // The week's slots in the segments that take plans of the kind.
    const SlotSet& OpenSlots(_CourseType type);
    void Fill(CPlanRules& rules, CCourseInfo* plan);
    int ClassOrder(const CClassInfo* cls);

    static const CPlanRules kNotLooked;  // marks a handle not looked up yet
    void AddSlots(SlotSet& set, CZemObjectList& list, const std::string& id);

    CScheduleTask& m_task;
    std::vector<std::unique_ptr<CPlanRules>> m_owned;
    std::vector<const CPlanRules*> m_byHandle;  // null for an unknown plan
    std::vector<const SlotSet*> m_presetByHandle;  // beside m_byHandle: the group presets, null for none
    std::unordered_map<const CCourseInfo*, const CPlanRules*> m_byPointer;
    struct Recent {
        CCourseInfo* plan = nullptr;
        const CPlanRules* rules = nullptr;
    };
    std::array<Recent, 256> m_recent{};
    SlotSet m_anyPreset;  // every slot any plan is preset at: at most slots no plan need be looked at
    bool m_anyPresetRead = false;
    std::unordered_map<std::string, std::unique_ptr<CTeacherRules>> m_teachers;
    SlotSet m_open[3];  // teaching plans, morning reading, evening self-study
    bool m_openRead = false;
    SlotSet m_week;
    bool m_weekRead = false;
    std::vector<const CTeacherGroupInfo*> m_groups;
    bool m_groupsRead = false;
    std::vector<CClassInfo*> m_classes;
    std::vector<const CCourseTable*> m_classTables;
    std::unordered_map<const CClassInfo*, int> m_classOrder;
    std::vector<CTeacherInfo*> m_teacherOrder;
    bool m_ordered = false;
    std::unordered_map<const CTeacherInfo*, std::vector<CCourseInfo*>> m_plansOf;
    bool m_plansOfRead = false;
    std::unordered_map<const CTeacherInfo*, CTeacherPlans> m_teacherPlans;
    struct RoomEntry {
        bool looked = false;
        CRoomInfo* room = nullptr;
    };
    std::vector<RoomEntry> m_roomByHandle;
};


// Why a check refused, with the objects it names as ids; GetText writes it out.
struct CTaskHelper::Reason {
    enum Kind : std::uint8_t {
        kText,            // text
        kSchoolWide,      // node; number 1 when the slot has an activity
        kPreset,          // node
        kClassFixed,      // node, ids[0] class
        kSubjectFixed,    // node, ids[0] subject
        kTeacherFixed,    // node, ids[0] teacher
        kGroupFixed,      // node, ids[0] teacher, ids[1] group
        kPlanFixed,       // node, ids[0] plan
        kMutexTeacher,    // node, ids[0] busy teacher, ids[1] the plan's teacher
        kMutexSubject,    // node (the other slot), ids[0] its subject, ids[1] this subject
        kTeacherBusy,     // node, ids[0] teacher, ids[1] plan there, number week part name
        kRoom,            // node, ids[0] room, number 1 full, list the plans there
    };
    Kind kind = kText;
    tagTABLE_NODE node{};
    zem::IdHandle ids[2]{};
    int number = 0;
    std::string text;
    std::vector<zem::IdHandle> list;
    std::vector<zem::IdHandle> partnerClasses;  // "合班课程" prefixes, innermost first
};
