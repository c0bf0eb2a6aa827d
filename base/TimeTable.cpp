/*
 * Keeps the timetable grids of a schedule. CTimeTable holds a status for each day, segment and
 * section. CCourseTableNode is one cell with a first and a second half (odd and even weeks when
 * interleaved), plus a heap block of extra lessons for each half. CCourseTable adds rows of such
 * cells, created only when written. CComplexTable holds numbered committed and temporary course
 * tables and merges them into one. Course texts are matched by interned handles from
 * HandleToMatch. A cell's extra block lives in m_more beside the interleave bit: MoreList creates
 * it and DropMoreIfEmpty frees it.
 */
#include "base/TimeTable.h"

#include <algorithm>
#include <limits>

// A non-empty text that was never interned can be held by no cell, so it gets a handle that no
// cell holds (the table never grows that far).
zem::IdHandle HandleToMatch(const std::string& id)
{
    // An empty text maps to kNoId, which Clear(handle) treats as a request to clear the whole
    // cell.
    if (id.empty())
        return zem::kNoId;
    const zem::IdHandle handle = zem::FindId(id);
    return handle == zem::kNoId ? std::numeric_limits<zem::IdHandle>::max() : handle;
}

namespace {

// GetMoreVector returns this shared empty list for a cell with no extra block, so callers always
// get a reference and nothing is allocated.
const std::vector<CCourseTableNode::NodeData> kNoMoreData;

}  // namespace

// ---- CTimeTable

void CTimeTable::Clear() { m_values.fill(kFree); }

// The result always has kSectionCount characters, '1' for a valid section. For example, only the
// first section valid gives "1" followed by '0's.
std::string CTimeTable::GetSectionStringOfSegment(int day, int segment) const
{
    std::string text(zem::kSectionCount, '0');
    for (int section = 0; section < zem::kSectionCount; ++section)
        if (IsValid(day, segment, section))
            text[section] = '1';
    return text;
}

// This reverses GetSectionStringOfSegment: '1' frees a section and any other character marks it
// invalid. Characters past kSectionCount are ignored, and sections past the end of a short text
// keep their status.
void CTimeTable::SetSectionValueByString(int day, int segment, const std::string& text)
{
    const int count = std::min<int>(static_cast<int>(text.size()), zem::kSectionCount);
    for (int section = 0; section < count; ++section)
        SetValue(day, segment, section, text[section] == '1' ? kFree : kInvalid);
}

// ---- CCourseTableNode

std::vector<CCourseTableNode::NodeData>& CCourseTableNode::MoreList(int half)
{
    // The block is created on first use and its address is ORed into m_more, so the pointer and
    // the interleave bit share one word. Half 2 selects the second list and any other value the
    // first.
    MoreData* more = More();
    if (!more) {
        more = new MoreData;
        m_more |= reinterpret_cast<std::uintptr_t>(more);
    }
    return more->lists[half == 2 ? 1 : 0];
}

void CCourseTableNode::DropMoreIfEmpty()
{
    MoreData* more = More();
    if (more && more->lists[0].empty() && more->lists[1].empty()) {
        delete more;
        // Only the interleave bit is kept, which drops the freed address.
        m_more &= kInterleaveBit;
    }
}

void CCourseTableNode::Clear(const std::string& courseId) { Clear(HandleToMatch(courseId)); }

void CCourseTableNode::Clear(zem::IdHandle course)
{
    // kNoId, from an empty text, empties the whole cell.
    if (course == zem::kNoId) {
        Clear();
        return;
    }
    // The first half is checked before the second. Then every extra entry of the course is erased
    // from both lists, and the block is freed if that leaves it empty.
    if (m_half1.GetCourseHandle() == course)
        m_half1.Clear();
    else if (m_half2.GetCourseHandle() == course)
        m_half2.Clear();
    if (MoreData* more = More()) {
        for (std::vector<NodeData>& list : more->lists)
            std::erase_if(list, [course](const NodeData& d) { return d.GetCourseHandle() == course; });
        DropMoreIfEmpty();
    }
}

zem::IdHandle CCourseTableNode::GetFirstValidCourseHandle() const
{
    if (m_half1.HasCourse())
        return m_half1.GetCourseHandle();
    // The second half counts only in an interleaved cell.
    if (IsInterleave() && m_half2.HasCourse())
        return m_half2.GetCourseHandle();
    return zem::kNoId;
}

int CCourseTableNode::GetCourseIds(std::vector<std::string>& ids, int half) const
{
    // Asking for half 2 in a cell that isn't interleaved reads half 1 instead. The count returned
    // is the vector's full size, including entries it held before the call.
    const int chosen = half == 2 && IsInterleave() ? 2 : 1;
    const NodeData& d = data(chosen);
    if (d.HasCourse())
        ids.push_back(d.GetCourseId());
    AppendMoreCourseIds(ids, GetMoreVector(chosen));
    return static_cast<int>(ids.size());
}

int CCourseTableNode::GetCourseHandles(std::vector<zem::IdHandle>& courses, int half) const
{
    const int chosen = half == 2 && IsInterleave() ? 2 : 1;
    const NodeData& d = data(chosen);
    if (d.HasCourse())
        courses.push_back(d.GetCourseHandle());
    for (const NodeData& more : GetMoreVector(chosen))
        courses.push_back(more.GetCourseHandle());
    return static_cast<int>(courses.size());
}

void CCourseTableNode::AppendMoreCourseIds(std::vector<std::string>& ids, const std::vector<NodeData>& more)
{
    for (const NodeData& d : more)
        ids.push_back(d.GetCourseId());
}

// MoreList would allocate, so More() is checked first, and a cell without extra lessons stays
// unallocated.
void CCourseTableNode::GetMoreData(std::vector<NodeData*>& out, int half)
{
    if (More())
        for (NodeData& d : MoreList(half))
            out.push_back(&d);
}

void CCourseTableNode::GetMoreData(std::vector<const NodeData*>& out, int half) const
{
    for (const NodeData& d : GetMoreVector(half))
        out.push_back(&d);
}

const std::vector<CCourseTableNode::NodeData>& CCourseTableNode::GetMoreVector(int half) const
{
    const MoreData* more = More();
    return more ? more->lists[half == 2 ? 1 : 0] : kNoMoreData;
}

int CCourseTableNode::GetOddEven(const std::string& courseId) const { return GetOddEven(HandleToMatch(courseId)); }

int CCourseTableNode::GetOddEven(zem::IdHandle course) const
{
    // The result is 0 for a cell that isn't interleaved or a course it doesn't hold, else the half
    // holding the course. The second half wins, and inline halves are checked before the extra
    // lists.
    if (!IsInterleave())
        return 0;
    if (m_half2.GetCourseHandle() == course)
        return 2;
    if (m_half1.GetCourseHandle() == course)
        return 1;
    const auto holds = [course](const std::vector<NodeData>& list) {
        return std::any_of(list.begin(), list.end(), [course](const NodeData& d) { return d.GetCourseHandle() == course; });
    };
    if (holds(GetMoreVector(2)))
        return 2;
    if (holds(GetMoreVector(1)))
        return 1;
    return 0;
}

void CCourseTableNode::Combine(const CCourseTableNode& other)
{
    // Combining a cell with itself works on a copy, so the source stays fixed while this cell
    // grows. A cell holding one lesson then gets the same lesson again in its extra list.
    if (&other == this) {
        const CCourseTableNode copy(other);
        Combine(copy);
        return;
    }
    // An incoming lesson fills an empty inline half, or else joins that half's extra list. Only
    // the other cell's inline halves are taken, and the interleave flag is only ever set here,
    // never cleared.
    for (int half : {1, 2}) {
        const NodeData& theirs = other.data(half);
        if (!theirs.HasCourse())
            continue;
        NodeData& mine = data(half);
        if (mine.HasCourse())
            MoreList(half).push_back(theirs);
        else
            mine = theirs;
    }
    if (other.IsInterleave())
        SetInterleave(true);
}

bool CCourseTableNode::SameMoreData(const CCourseTableNode& other) const
{
    return IsSameVector(GetMoreVector(1), other.GetMoreVector(1)) &&
           IsSameVector(GetMoreVector(2), other.GetMoreVector(2));
}

// ---- CCourseTable

void CCourseTable::Clear()
{
    // Rows stay allocated; only their cells are cleared.
    CTimeTable::Clear();
    for (std::unique_ptr<Row>& row : m_rows)
        if (row)
            ClearRow(*row);
}

void CCourseTable::CopyRows(const CCourseTable& other)
{
    for (int i = 0; i < kRowCount; ++i) {
        const Row* theirs = other.m_rows[i].get();
        std::unique_ptr<Row>& mine = m_rows[i];
        // Exactly a fresh cell, room and split included: IsEmpty() looks at courses only.
        const bool holds = theirs && std::any_of(theirs->begin(), theirs->end(),
                                                 [](const CCourseTableNode& cell) { return cell != EmptyNode(); });
        // A source row whose cells are all empty clears ours rather than allocating a new one.
        if (holds && mine)
            *mine = *theirs;
        else if (holds)
            mine = std::make_unique<Row>(*theirs);
        else if (mine)
            ClearRow(*mine);
    }
}

void CCourseTable::MoveRows(CCourseTable& other) noexcept
{
    for (int i = 0; i < kRowCount; ++i) {
        std::unique_ptr<Row>& theirs = other.m_rows[i];
        std::unique_ptr<Row>& mine = m_rows[i];
        // An unallocated row of ours adopts the other table's row. Otherwise the cells are moved
        // into our existing row.
        if (!mine)
            mine = std::move(theirs);
        else if (theirs)
            *mine = std::move(*theirs);
        else
            ClearRow(*mine);
    }
}

CCourseTableNode& CCourseTable::ScratchNode()
{
    // Each call clears and returns the same table-owned cell, so a reference kept from an earlier
    // call sees it emptied.
    m_scratch.Clear();
    return m_scratch;
}

constinit const CCourseTableNode CCourseTable::kEmptyNode;

void CCourseTable::Swap(const tagTABLE_NODE& a, const tagTABLE_NODE& b)
{
    const int slotA = SlotOf(a);
    const int slotB = SlotOf(b);
    // SlotOf is negative for a node outside the grid, and then nothing changes. Dividing a slot by
    // kSectionCount gives its row.
    if (slotA < 0 || slotB < 0)
        return;
    // Two cells never written stay unwritten.
    if (m_rows[slotA / zem::kSectionCount] || m_rows[slotB / zem::kSectionCount])
        CellOfSlot(slotA).swap(CellOfSlot(slotB));
    // Statuses swap whether or not any row exists, and the table is marked dirty either way.
    const Status valueA = GetValue(a);
    SetValue(a, GetValue(b));
    SetValue(b, valueA);
    SetDirty(true);
}

// ---- CComplexTable

void CComplexTable::Resize(unsigned n)
{
    if (n == GetCount())
        return;
    // New tables come cleared; the kept ones keep their cells, statuses and dirty flags.
    m_temps.resize(n);
    m_tables.resize(n);
    // Storage is released only when the tables are emptied completely.
    if (n == 0) {
        m_temps.shrink_to_fit();
        m_tables.shrink_to_fit();
    }
}

unsigned CComplexTable::GetPlacesInUse() const
{
    auto holdsLesson = [](const CCourseTable& table) {
        for (int day = 0; day < zem::kDayCount; ++day)
            for (int segment = 0; segment < zem::kSegmentCount; ++segment)
                for (int section = 0; section < zem::kSectionCount; ++section)
                    if (!table.GetNode(day, segment, section).IsEmpty())
                        return true;
        return false;
    };
    // The result is one past the highest index whose committed or temporary table holds a lesson,
    // or 0 when none does. For example, with lessons only in tables 0 and 2 of 4, the result is 3.
    for (unsigned n = GetCount(); n > 0; --n)
        if (holdsLesson(m_tables[n - 1]) || holdsLesson(m_temps[n - 1]))
            return n;
    return 0;
}

CCourseTable* CComplexTable::Enum(bool temp, int i)
{
    std::vector<CCourseTable>& set = Set(temp);
    // Negative and too-large indexes both give null.
    return i >= 0 && i < static_cast<int>(set.size()) ? &set[i] : nullptr;
}

const CCourseTable* CComplexTable::Enum(bool temp, int i) const
{
    const std::vector<CCourseTable>& set = Set(temp);
    return i >= 0 && i < static_cast<int>(set.size()) ? &set[i] : nullptr;
}

namespace {

// Whether the cell can take a lesson for these weeks without pushing out one already there: a
// whole-week lesson needs both halves empty, an even-week one must not land beside a whole-week
// lesson.
bool CanTake(const CCourseTableNode& cell, int oddEven)
{
    switch (oddEven) {
    case 1:
        // An odd-week lesson needs only the first half free.
        return !cell.data(1).HasCourse();
    case 2:
        return !cell.data(2).HasCourse() && (cell.IsInterleave() || !cell.data(1).HasCourse());
    default:
        return !cell.data(1).HasCourse() && !cell.data(2).HasCourse();
    }
}

}  // namespace

CCourseTable* CComplexTable::PickFree(bool temp, const tagTABLE_NODE& node, int oddEven, int& index)
{
    // No slot outside the grid is free, whatever its empty scratch cell says.
    if (!IsNodeInRange(node))
        return nullptr;
    std::vector<CCourseTable>& set = Set(temp);
    // The first table in index order whose cell can take the lesson is picked. index is written
    // only when one is found.
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (CanTake(set[i].GetNode(node), oddEven)) {
            index = static_cast<int>(i);
            return &set[i];
        }
    }
    return nullptr;
}

void CComplexTable::NotePlaceless(bool temp, int slot, zem::IdHandle course)
{
    if (slot < 0 || slot >= zem::kSlotCount)
        return;
    // Per-slot lists are created for every slot on the first note, and a course is listed at most
    // once per slot.
    std::vector<std::vector<zem::IdHandle>>& set = m_placeless[temp ? kTemp : kCommitted];
    if (set.empty())
        set.resize(zem::kSlotCount);
    std::vector<zem::IdHandle>& plans = set[static_cast<std::size_t>(slot)];
    if (std::find(plans.begin(), plans.end(), course) == plans.end())
        plans.push_back(course);
}

std::vector<zem::IdHandle>* CComplexTable::Placeless(bool temp, int slot)
{
    std::vector<std::vector<zem::IdHandle>>& set = m_placeless[temp ? kTemp : kCommitted];
    // This is null until something has been noted in that set, or for a slot out of range.
    if (set.empty() || slot < 0 || slot >= zem::kSlotCount)
        return nullptr;
    return &set[static_cast<std::size_t>(slot)];
}

int CComplexTable::PickUsedTableIndex(bool temp, const tagTABLE_NODE& node, int half, const std::string& courseId) const
{
    return PickUsedTableIndex(temp, node, half, HandleToMatch(courseId));
}

int CComplexTable::PickUsedTableIndex(bool temp, const tagTABLE_NODE& node, int half, zem::IdHandle course) const
{
    if (!IsNodeInRange(node))
        return -1;
    const std::vector<CCourseTable>& set = Set(temp);
    // Only the inline half is compared; the extra lists are not searched. The result is -1 when no
    // table matches.
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i].GetNode(node).data(half).GetCourseHandle() == course)
            return static_cast<int>(i);
    return -1;
}

CCourseTable* CComplexTable::PickUsed(bool temp, const tagTABLE_NODE& node, int half, const std::string& courseId, int& index)
{
    const int found = PickUsedTableIndex(temp, node, half, courseId);
    // index is left untouched when no table holds the course.
    if (found < 0)
        return nullptr;
    index = found;
    return &Set(temp)[found];
}

void CComplexTable::Combine(CCourseTable& target, bool temp) const
{
    const std::vector<CCourseTable>& set = Set(temp);
    if (set.empty())
        return;
    for (int day = 0; day < zem::kDayCount; ++day) {
        for (int segment = 0; segment < zem::kSegmentCount; ++segment) {
            for (int section = 0; section < zem::kSectionCount; ++section) {
                // Invalid sections keep their status and their cell.
                if (target.IsInvalid(day, segment, section))
                    continue;
                std::size_t used = 0;
                CCourseTableNode& cell = target.GetNode(day, segment, section);
                // Lessons are added to whatever the target cell already holds, because the cell is
                // not cleared first.
                for (const CCourseTable& table : set) {
                    if (table.IsUsed(day, segment, section)) {
                        cell.Combine(table.GetNode(day, segment, section));
                        ++used;
                    }
                }
                // A section is marked full only when every table uses it. For example, 2 of 3
                // tables in use gives kFree, even though the cell now holds both lessons.
                target.SetValue(day, segment, section, used == set.size() ? CTimeTable::kFullUsed : CTimeTable::kFree);
            }
        }
    }
}
