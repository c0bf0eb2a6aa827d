// The repair's first search: a lost lesson goes to a slot whose lessons in its way (its class's
// there, its teachers' in other classes) move elsewhere, each of them placed again the same way one
// level shallower; a failed branch is undone step by step.
#include "app/taskhelper/RepairSearch.h"

namespace repair {

bool Repair::Place(const Unit& unit, int depth)
{
    std::vector<Candidate>& candidates = m_depth.candidates[static_cast<std::size_t>(depth)];
    ListCandidates(unit, depth, candidates);
    for (const Candidate& candidate : candidates) {
        if (OutOfTries())
            return false;
        --m_left;
        --m_leftForLesson;
        if (TryAt(unit, candidate, depth))
            return true;
    }
    return false;
}

// The slots where the unit may start, fewest lessons in the way first.
void Repair::ListCandidates(const Unit& unit, int depth, std::vector<Candidate>& out)
{
    out.clear();
    // A combined lesson takes a period in each of its classes: its limit grows with them.
    const int classes = 1 + static_cast<int>(PartnersOf(*unit.plan).size());
    const int most = depth > 0 ? m_bounds.inTheWayPerLesson * unit.length * classes : 0;
    std::vector<InTheWay>& inTheWay = m_depth.inTheWay[static_cast<std::size_t>(depth)];
    std::vector<InTheWay>& listed = m_depth.listed[static_cast<std::size_t>(depth)];
    listed.clear();
    ForEachStart(unit, [&](const tagTABLE_NODE& first, bool crowds) {
        if (!CollectInTheWay(unit, first, inTheWay, static_cast<std::size_t>(most)))
            return;
        out.push_back({first, static_cast<int>(inTheWay.size()), crowds, listed.size()});
        listed.insert(listed.end(), inTheWay.begin(), inTheWay.end());
    });
    m_depth.listedAt[static_cast<std::size_t>(depth)] = m_writes;
    std::stable_sort(out.begin(), out.end(), Better);
}

// Moves the lessons in the way, puts the unit there and places each moved lesson again one level
// down; undoes it all when one of them finds no place.
bool Repair::TryAt(const Unit& unit, const Candidate& candidate, int depth)
{
    const tagTABLE_NODE& first = candidate.first;
    std::vector<InTheWay>& inTheWay = m_depth.inTheWay[static_cast<std::size_t>(depth)];
    // The tables as listed: the lessons in the way as listed. Where a try before this one moved
    // lessons, even when it put them back, they are collected again.
    if (m_writes == m_depth.listedAt[static_cast<std::size_t>(depth)]) {
        const auto listed = m_depth.listed[static_cast<std::size_t>(depth)].begin() +
                            static_cast<std::ptrdiff_t>(candidate.listed);
        inTheWay.assign(listed, listed + candidate.inTheWay);
    } else if (!CollectInTheWay(unit, first, inTheWay)) {
        return false;
    }
    if (depth == 1 && FailsFirstInTheWay(unit, first, inTheWay)) {
        RewriteInTheWay(inTheWay);
        return false;
    }
    const std::size_t mark = m_steps.size();
    const std::size_t lockMark = m_locked.size();
    for (const InTheWay& lesson : inTheWay)
        for (int i = 0; i < lesson.unit.length; ++i)
            if (lesson.unit.plan->cls->GetTable(true).IsUsed(Shifted(lesson.first, i)))
                Remove(*lesson.unit.plan, Shifted(lesson.first, i), true);
    if (!CanPut(unit, first)) {
        Undo(mark, lockMark);
        return false;
    }
    for (int i = 0; i < unit.length; ++i) {
        Put(*unit.plan, Shifted(first, i), unit.room, true);
        m_locked.emplace_back(GroupOf(*unit.plan), SlotOf(Shifted(first, i)));
    }
    // Nested calls work on the lists one level down, so this level's list stays as it is.
    for (const InTheWay& lesson : inTheWay) {
        if (depth == 0 || !Place(lesson.unit, depth - 1)) {
            Undo(mark, lockMark);
            return false;
        }
    }
    return true;
}

// One level above the last, most tries end with the first lesson in the way finding no free start
// one level down. Where that is known from the tables as they are, and the moves with their undo
// would leave the tables as putting the lessons in the way again over themselves does (and note no
// plan newly as crowding a day), the try ends so without the moves.
bool Repair::FailsFirstInTheWay(const Unit& unit, const tagTABLE_NODE& first, const std::vector<InTheWay>& inTheWay)
{
    if (inTheWay.empty() || unit.room != zem::kNoId ||
        (m_round >= LostLessonRound::AnyDay && !KnownOf(*unit.plan).moved) || !NoFurtherLessons())
        return false;
    return UndoOnlyRewrites(unit, first, inTheWay) && NoFreeStartAfterMoves(unit, first, inTheWay);
}

// What the moves and their undo leave: the lessons in the way put again where they are, the last
// one first; where a lesson's tables hold it as that writes it, only the note of its plan is left.
void Repair::RewriteInTheWay(const std::vector<InTheWay>& inTheWay)
{
    for (auto lesson = inTheWay.rbegin(); lesson != inTheWay.rend(); ++lesson)
        for (int i = lesson->unit.length; i-- > 0;) {
            const tagTABLE_NODE node = Shifted(lesson->first, i);
            if (HeldAsPut(*lesson->unit.plan, node))
                NoteMoved(*lesson->unit.plan);
            else
                Put(*lesson->unit.plan, node, zem::kNoId, false);
        }
}

// Whether each table the group's lesson is written to at the node holds what putting it there
// writes last: its plan's lesson alone, whole, without a room.
bool Repair::HeldAsPut(const CPlanRules& plan, const tagTABLE_NODE& node)
{
    const int slot = SlotOf(node);
    if (slot < 0)
        return false;
    // Asked for every table of every lesson in the way: the slot is read once, the cell only where
    // the status says a whole lesson is there.
    auto holds = [&](const CCourseTable& table, zem::IdHandle id) {
        if (table.GetValues()[slot] != CTimeTable::kFullUsed)
            return false;
        const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
        return !cell.IsInterleave() && cell.data(1) == CCourseTableNode::NodeData(id, zem::kNoId, -1) &&
               cell.data(2) == CCourseTableNode::NodeData();
    };
    // The plan is written last, its partners before it: a shared teacher's cell holds the last.
    m_depth.teachersSeen.Clear();
    auto held = [&](const CPlanRules& member) {
        const CScheduleTask::CourseNodeTargets& targets = member.targets;
        // The rules read a teacher's plans for each of the lesson's teachers, in their order.
        if (!holds(targets.course->GetTable(true), targets.courseId) || !holds(targets.cls->GetTable(true), targets.courseId) ||
            targets.teachers.size() != member.teacherPlans.size())
            return false;
        for (std::size_t i = 0; i < targets.teachers.size(); ++i)
            if (!m_depth.teachersSeen.Mark(member.teacherPlans[i]->index) &&
                !holds(targets.teachers[i]->GetTable(true), targets.courseId))
                return false;
        return true;
    };
    const std::vector<const CPlanRules*>& partners = PartnersOf(plan);
    return held(plan) && std::all_of(partners.rbegin(), partners.rend(), [&](const CPlanRules* partner) { return held(*partner); });
}

// Every table the lessons in the way take is written again when they are put back; the unit's own
// tables, not written so, end empty as they are now.
bool Repair::UndoOnlyRewrites(const Unit& unit, const tagTABLE_NODE& first, const std::vector<InTheWay>& inTheWay)
{
    for (auto lesson = inTheWay.begin(); lesson != inTheWay.end(); ++lesson) {
        const void* group = GroupOf(*lesson->unit.plan);
        if (std::any_of(std::next(lesson), inTheWay.end(),
                        [&](const InTheWay& other) { return GroupOf(*other.unit.plan) == group; }))
            return false;
        for (int i = 0; i < lesson->unit.length; ++i)
            if (!RewrittenAt(*lesson->unit.plan, Shifted(lesson->first, i)))
                return false;
    }
    // Taking the unit out clears its partners' classes' cells: each must be one it was put to, and
    // of its own class.
    const std::vector<const CPlanRules*>& partners = PartnersOf(*unit.plan);
    if (partners.size() != unit.plan->partners.size())
        return false;
    for (auto partner = partners.begin(); partner != partners.end(); ++partner)
        if ((*partner)->cls == unit.plan->cls || std::any_of(std::next(partner), partners.end(), [&](const CPlanRules* other) {
                return other->cls == (*partner)->cls;
            }))
            return false;
    for (int i = 0; i < unit.length; ++i)
        if (!LeftEmptyAt(*unit.plan, Shifted(first, i), inTheWay))
            return false;
    return true;
}

namespace {

bool HoldsFurther(const CCourseTableNode& cell) { return cell.HasMoreData(1) || cell.HasMoreData(2); }

bool TableHoldsFurther(const CCourseTable& table)
{
    for (int slot = 0; slot < zem::kSlotCount; ++slot) {
        // An empty cell has no further lessons either.
        const CCourseTableNode& cell = table.GetNodeOfSlot(slot);
        if (!cell.IsEmpty() && HoldsFurther(cell))
            return true;
    }
    return false;
}

bool AnyHoldsFurther(const CZemObjectList& objects)
{
    return std::any_of(objects.begin(), objects.end(), [](const auto& entry) {
        return TableHoldsFurther(static_cast<const CZemTableObject*>(entry.second)->GetTable(true));
    });
}

// A cell as clearing it leaves it: nothing in it, not split, free.
bool IsClear(const CCourseTable& table, const tagTABLE_NODE& node)
{
    const CCourseTableNode& cell = table.GetNode(node);
    return table.GetValue(node) == CTimeTable::kFree && cell.IsEmpty() &&
           cell.data(1) == CCourseTableNode::NodeData() && cell.data(2) == CCourseTableNode::NodeData();
}

}  // namespace

// Whether no working table of the classes and teachers holds further lessons in a cell, which
// taking a lesson out drops and putting one in keeps; read once, as the repair's changes never add
// any. A plan's own cell is asked where its lesson is in the way.
bool Repair::NoFurtherLessons()
{
    if (!m_depth.furtherRead) {
        m_depth.furtherRead = true;
        m_depth.noFurther = !AnyHoldsFurther(m_task.GetClassInfoList()) && !AnyHoldsFurther(m_task.GetTeacherInfoList());
    }
    return m_depth.noFurther;
}

// Whether taking the group's lesson at the node out reaches no table that putting it back does not
// write again: no room, each class's cell holding its own lesson.
bool Repair::RewrittenAt(const CPlanRules& plan, const tagTABLE_NODE& node)
{
    bool plain = PartnersOf(plan).size() == plan.partners.size();
    ForEachInGroup(plan, [&](const CPlanRules& member) {
        const CScheduleTask::CourseNodeTargets& targets = member.targets;
        if (!plain || !targets.course || !member.cls || targets.cls != member.cls) {
            plain = false;
            return;
        }
        const CCourseTable& own = member.cls->GetTable(true);
        const CCourseTableNode& cell = own.GetNode(node);
        plain = own.IsUsed(node) && cell.data(1).GetCourseHandle() == member.id &&
                cell.data(1).GetRoomHandle() == zem::kNoId && !HoldsFurther(targets.course->GetTable(true).GetNode(node));
    });
    return plain;
}

// Whether the unit's tables at the node end as they are now once it is put there and taken out
// again: empty, its teachers with no other lesson there to be filled in from the classes, but where
// a lesson in the way is put back over them.
bool Repair::LeftEmptyAt(const CPlanRules& plan, const tagTABLE_NODE& node, const std::vector<InTheWay>& inTheWay)
{
    const int slot = SlotOf(node);
    if (slot < 0)
        return false;
    // The groups of the lessons in the way there, and their teachers.
    m_depth.groupsBack.clear();
    TeacherMarks& teachersBack = m_depth.teachersBack;
    teachersBack.Clear();
    // The rules read a teacher's plans for each of a lesson's teachers, in their order.
    bool read = true;
    for (const InTheWay& lesson : inTheWay)
        if (lesson.first.day == node.day && lesson.first.segment == node.segment && lesson.first.section <= node.section &&
            node.section < lesson.first.section + lesson.unit.length) {
            m_depth.groupsBack.push_back(GroupOf(*lesson.unit.plan));
            ForEachInGroup(*lesson.unit.plan, [&](const CPlanRules& member) {
                read = read && member.targets.teachers.size() == member.teacherPlans.size();
                for (const CTeacherPlans* teacher : member.teacherPlans)
                    teachersBack.Mark(teacher->index);
            });
        }
    if (!read)
        return false;
    // A class's cell holding a lesson in the way there is that lesson's own (RewrittenAt).
    auto classBack = [&](const CClassInfo* cls) {
        const CPlanRules* held = m_rules.PlanOfSlot(cls->GetTable(true).GetNode(node), 0);
        return held && held->cls == cls &&
               std::find(m_depth.groupsBack.begin(), m_depth.groupsBack.end(), GroupOf(*held)) != m_depth.groupsBack.end();
    };
    bool left = true;
    ForEachInGroup(plan, [&](const CPlanRules& member) {
        const CScheduleTask::CourseNodeTargets& targets = member.targets;
        left = left && targets.course && targets.cls && targets.teachers.size() == member.teacherPlans.size() &&
               IsClear(targets.course->GetTable(true), node) &&
               (IsClear(targets.cls->GetTable(true), node) || classBack(targets.cls));
        for (std::size_t i = 0; i < targets.teachers.size() && left; ++i) {
            const CTeacherPlans& teacher = *member.teacherPlans[i];
            if (teachersBack.Marked(teacher.index))
                continue;
            const std::vector<const CTimeTable::Status*>& plans = teacher.status;
            left = IsClear(targets.teachers[i]->GetTable(true), node) &&
                   std::none_of(plans.begin(), plans.end(),
                                [&](const CTimeTable::Status* status) { return CTimeTable::IsUsedStatus(status[slot]); });
            // Checked once for all the members it teaches.
            if (left)
                teachersBack.Mark(teacher.index);
        }
    });
    return left;
}

// The moves change the tables only where the lessons in the way were, and at the unit's slots,
// where the unit's classes and teachers then hold it; a day keeps the lessons of its plans but
// those moved out.
bool Repair::NoFreeStartAfterMoves(const Unit& unit, const tagTABLE_NODE& first, const std::vector<InTheWay>& inTheWay)
{
    m_depth.written.clear();
    ForEachInGroup(*unit.plan, [&](const CPlanRules& member) {
        m_depth.written.push_back(&member.targets.cls->GetTable(true));
        for (CTeacherInfo* teacher : member.targets.teachers)
            m_depth.written.push_back(&teacher->GetTable(true));
    });
    SlotSet freed;
    int freedOnDay[zem::kDayCount] = {};
    for (const InTheWay& lesson : inTheWay)
        for (int i = 0; i < lesson.unit.length; ++i) {
            const int slot = SlotOf(Shifted(lesson.first, i));
            if (!freed[slot]) {
                freed.set(slot);
                ++freedOnDay[lesson.first.day];
            }
        }
    SlotSet taken;
    for (int i = 0; i < unit.length; ++i)
        taken.set(SlotOf(Shifted(first, i)));
    const Unit& mover = inTheWay.front().unit;
    const void* group = GroupOf(*mover.plan);
    // The mover's classes and teachers, read once, not at every period of every start; and whether
    // the unit is written to any of them.
    std::vector<MoverTable>& tables = m_depth.moverTables;
    tables.clear();
    bool written = false;
    auto add = [&](const CCourseTable& table, bool teacher) {
        written = written || std::find(m_depth.written.begin(), m_depth.written.end(), &table) != m_depth.written.end();
        tables.push_back({&table, teacher});
    };
    ForEachInGroup(*mover.plan, [&](const CPlanRules& member) {
        add(member.cls->GetTable(true), false);
        for (const CTeacherRules* teacher : member.teachers)
            add(teacher->teacher->GetTable(true), true);
    });
    // As the search one level down sees the slot: the mover's classes free, its teachers free or
    // teaching its own group.
    auto freeAt = [&](int slot) {
        if (taken[slot] && written)
            return false;
        if (freed[slot])
            return true;
        for (const MoverTable& entry : tables) {
            if (!CTimeTable::IsUsedStatus(entry.table->GetValues()[slot]))
                continue;
            if (!entry.teacher)
                return false;
            const zem::IdHandle lesson = PlanHandleIn(entry.table->GetNodeOfSlot(slot));
            const CPlanRules* other = lesson == zem::kNoId ? nullptr : m_rules.Plan(lesson);
            if (!other || GroupOf(*other) != group)
                return false;
        }
        return true;
    };
    // A day's room for the mover is counted only where a start of it is free: most starts are not,
    // and most days then need no count.
    const int limit = DayLimit(mover);
    int dayFree[zem::kDayCount];
    bool counted[zem::kDayCount] = {};
    for (const Start& start : AllowedStarts(*mover.plan, mover.length)) {
        bool free = true;
        for (int i = 0; i < mover.length && free; ++i)
            free = freeAt(start.slot + i);
        if (!free)
            continue;
        const int day = start.node.day;
        if (!counted[day]) {
            dayFree[day] = limit - LessonsOnDayOf(mover, day) + freedOnDay[day];
            counted[day] = true;
        }
        if (dayFree[day] >= mover.length)
            return false;
    }
    return true;
}

}  // namespace repair
