// The repair's chains of single moves: a lesson takes a period where one lesson is in its way,
// that one takes another, and so on until one takes a free period (or, closing, one a link before
// it leaves).
#include "app/taskhelper/RepairSearch.h"

#include <set>

namespace repair {

bool Repair::PlaceByChainOfOne(const Unit& unit, bool closing)
{
    if (unit.length != 1 || unit.plan->combined || !unit.plan->partners.empty())
        return false;
    const CSchoolStructure& week = m_task.GetSchoolStructure();
    std::vector<InTheWay> inTheWay;
    using Key = std::pair<const void*, int>;  // a lesson by its class and slot; the placed one by none
    std::vector<std::pair<Key, int>> refused;  // a lesson and a slot it may not go to
    for (int attempt = 0; attempt <= m_bounds.chainRetries && !m_helper.IsStopping(); ++attempt) {
        std::vector<Link> links{{unit, {}, -1}};
        std::set<Key> seen;
        int goal = -1;
        tagTABLE_NODE free{};
        for (std::size_t k = 0; k < links.size() && k < static_cast<std::size_t>(m_bounds.chainLinks) && goal < 0; ++k) {
            const Link link = links[k];
            const bool out = link.previous >= 0;
            const Key key{out ? link.unit.plan->cls : nullptr, SlotOf(link.from)};
            ForEachSlot(week, [&](const tagTABLE_NODE& to) {
                if (goal >= 0 || (out && to == link.from) || !link.unit.plan->allowed[SlotOf(to)])
                    return;
                if ((!out || to.day != link.from.day) &&
                    LessonsOnDay(*link.unit.plan, to.day) + 1 > DayLimit(link.unit))
                    return;
                if (std::find(refused.begin(), refused.end(), std::pair{key, SlotOf(to)}) != refused.end() ||
                    !OneInTheWay(links, k, to, closing, inTheWay))
                    return;
                if (inTheWay.empty()) {
                    goal = static_cast<int>(k);
                    free = to;
                } else if (seen.insert({inTheWay.front().unit.plan->cls, SlotOf(inTheWay.front().first)}).second) {
                    links.push_back({inTheWay.front().unit, inTheWay.front().first, static_cast<int>(k)});
                }
            });
        }
        if (goal < 0)
            return false;
        if (ApplyChain(links, goal, free))
            return true;
        const Link& last = links[static_cast<std::size_t>(goal)];
        refused.push_back({{last.previous >= 0 ? last.unit.plan->cls : nullptr, SlotOf(last.from)}, SlotOf(free)});
    }
    return false;
}

namespace {

// Whether two lessons would clash at one period: the same class or a teacher of both.
bool Meet(const CPlanRules& a, const CPlanRules& b)
{
    if (a.cls == b.cls)
        return true;
    return std::any_of(a.teachers.begin(), a.teachers.end(), [&](const CTeacherRules* teacher) {
        return std::find(b.teachers.begin(), b.teachers.end(), teacher) != b.teachers.end();
    });
}

}  // namespace

bool Repair::OneInTheWay(const std::vector<Link>& links, std::size_t k, const tagTABLE_NODE& node, bool closing,
                         std::vector<InTheWay>& out)
{
    const Unit& mover = links[k].unit;
    // Closing, a lesson that is in the way now may be gone by the time the mover comes.
    if (!CollectInTheWay(mover, node, out, closing ? SIZE_MAX : 1))
        return false;
    for (int j = static_cast<int>(k); closing && j > 0; j = links[static_cast<std::size_t>(j)].previous) {
        const Link& link = links[static_cast<std::size_t>(j)];
        const auto left = std::find_if(out.begin(), out.end(), [&](const InTheWay& lesson) {
            return lesson.unit.plan == link.unit.plan && lesson.first == link.from;
        });
        if (left == out.end())
            continue;
        // The lesson that takes the period it leaves would meet the mover there.
        if (Meet(*links[static_cast<std::size_t>(link.previous)].unit.plan, *mover.plan))
            return false;
        out.erase(left);
    }
    if (out.size() > 1)
        return false;
    return out.empty() || (out.front().unit.length == 1 && !out.front().unit.plan->combined);
}

// Moves every lesson of the chain ending at `last` out, then each to the period the next one left,
// the placed lesson first and the last one to the free period; undoes it all when a placement fails
// the checks or a day limit.
bool Repair::ApplyChain(const std::vector<Link>& links, int last, const tagTABLE_NODE& free)
{
    std::vector<std::size_t> chain;
    for (int k = last; k >= 0; k = links[static_cast<std::size_t>(k)].previous)
        chain.insert(chain.begin(), static_cast<std::size_t>(k));
    const std::size_t mark = m_steps.size();
    const std::size_t lockMark = m_locked.size();
    for (std::size_t k = 1; k < chain.size(); ++k)
        Remove(*links[chain[k]].unit.plan, links[chain[k]].from, true);
    bool fits = true;
    for (std::size_t k = 0; k < chain.size() && fits; ++k) {
        const Unit& mover = links[chain[k]].unit;
        const tagTABLE_NODE to = k + 1 < chain.size() ? links[chain[k + 1]].from : free;
        fits = CanPut(mover, to) && LessonsOnDay(*mover.plan, to.day) + 1 <= DayLimit(mover);
        if (fits)
            Put(*mover.plan, to, mover.room, true);
    }
    if (!fits)
        Undo(mark, lockMark);
    return fits;
}

}  // namespace repair
