/*
 * Shows and edits the morning-reading and evening self-study plans of each class on top of the
 * shared plan-list page, filling in the hooks that page calls: which task list the rows come from,
 * and how a row's kind is read, written and normalised. SelfStudyKindOf folds every kind text to
 * one of the two kind names, and TotalsOf splits week counts into a reading total and a self-study
 * total. The card summary, the status line and the over-budget question each compare those totals
 * against the period counts given by the task's school structure.
 */
#include "app/data/SelfStudyListPage.h"

#include "app/shared/Vocabulary.h"
#include "base/ScheduleTask.h"
#include "platform/Text.h"

#include <QPalette>

#include <charconv>
#include <cstdlib>

using zem::gui::ReportList;

namespace {

// Week counts summed per kind.
struct KindTotals {
    CWeekCount reading;
    CWeekCount selfStudy;
};

template <class Counts>
KindTotals TotalsOf(const Counts& counts)
{
    KindTotals totals;
    // Kinds are matched against kSelfStudy exactly, and every other kind lands in reading, so rows
    // should already carry SelfStudyKindOf's output. For counts of self-study 3, reading 2 and
    // self-study 1, the totals are reading 2 and self-study 4.
    for (const auto& each : counts)
        (each.kind == CSelfStudyListPage::kSelfStudy ? totals.selfStudy : totals.reading) += each.count;
    return totals;
}

}  // namespace

std::string SelfStudyKindOf(const std::string& text)
{
    // Any text that holds 晚 anywhere is self-study, and every other text is reading, so a variant
    // of the evening name that is typed or imported still counts as self-study.
    return text.find("晚") != std::string::npos ? CSelfStudyListPage::kSelfStudy : CSelfStudyListPage::kReading;
}

// The shared plan page reads the fields set here. m_kindNames lists the two kinds with reading
// first and self-study second.
CSelfStudyListPage::CSelfStudyListPage(QWidget* parent) : CPlanListPage(parent)
{
    m_title = "早读和晚自习信息列表";
    m_importTitle = "早读和晚自习信息";
    m_col = ColumnsOf(true);
    m_what = "早读和晚自习";
    m_logTag = "selfstudy list";
    m_selfStudy = true;
    m_newClassStudents = 40;
    m_newRoomCapacity = 50;
    m_kindNames = {kReading, kSelfStudy};
}

// The base columns come first and the plan columns after them. The list's background is then set
// to a light grey through its palette.
void CSelfStudyListPage::InitColumns()
{
    CBasicDataPage::InitColumns();
    InsertPlanColumns();
    ReportList* list = GetList();
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, QColor(248, 248, 248));
    list->setPalette(palette);
}

CZemObjectList& CSelfStudyListPage::TaskPlans(CScheduleTask& task) const
{
    return task.GetSelfStudyInfoList();
}

std::string CSelfStudyListPage::KindText(const CCourseInfo& plan) const
{
    return GetCourseKindName(plan.GetType());
}

std::string CSelfStudyListPage::RepeatKind(const std::string& kind) const
{
    return SelfStudyKindOf(kind);
}

void CSelfStudyListPage::SetKind(CCourseInfo& plan, const std::string& text) const
{
    plan.SetType(static_cast<_CourseType>(ParseCourseKind(text)));
}

int CSelfStudyListPage::ReadingSlots() const
{
    CScheduleTask* task = Task();
    // Without a task there are no reading periods. UsableSlotsOf then falls back to its week-wide
    // bound, while the budget checks compare the totals against zero.
    return task ? task->GetSchoolStructure().GetWeekNodeCountOfReading() : 0;
}

int CSelfStudyListPage::SelfStudySlots() const
{
    CScheduleTask* task = Task();
    return task ? task->GetSchoolStructure().GetWeekNodeCountOfSelfStudy() : 0;
}

int CSelfStudyListPage::UsableSlotsOf(const std::string& kind) const
{
    // Until the teaching time opens the kind's periods, a count is held to what a week of them could
    // ever give: plans are often entered before the week is.
    const int periods = SelfStudyKindOf(kind) == kSelfStudy ? SelfStudySlots() : ReadingSlots();
    return periods > 0 ? periods : zem::kDayCount / 2 * zem::kSectionCount;
}

void CSelfStudyListPage::SetCardTotals(int card, const std::vector<KindCount>& counts)
{
    // The card's text has the form "reading,self-study", the same form BudgetLine later splits at
    // the comma. The flag marks the card when either total exceeds the periods of its kind.
    const KindTotals totals = TotalsOf(counts);
    const bool over = totals.reading > CWeekCount(ReadingSlots(), false) ||
                      totals.selfStudy > CWeekCount(SelfStudySlots(), false);
    GetCards()->SetItemInfo(card, static_cast<int>(counts.size()),
                            totals.reading.ToString() + "," + totals.selfStudy.ToString(), over);
}

std::string CSelfStudyListPage::StatusText()
{
    std::vector<KindCount> counts;
    // The totals come from the list's cells as they are shown, so unsaved edits count. GetList()
    // is checked on every pass, and a missing list gives zero totals.
    for (int row = 0; GetList() && row < GetList()->GetItemCount(); ++row)
        counts.push_back({GetList()->GetItemText(row, m_col.kind), CWeekCount(GetList()->GetItemText(row, m_col.weekCount))});
    const KindTotals totals = TotalsOf(counts);
    // Stored on the page as a side effect of building the text.
    m_statusWarning = totals.reading > CWeekCount(ReadingSlots(), false) ||
                      totals.selfStudy > CWeekCount(SelfStudySlots(), false);
    return zem::Format("可用早读 %d 节，晚自习 %d 节。%s 当前已用早读 %s 节，晚自习 %s 节", ReadingSlots(),
                       SelfStudySlots(), m_className.c_str(), totals.reading.ToString().c_str(),
                       totals.selfStudy.ToString().c_str());
}

bool CSelfStudyListPage::WriteRow(int row, bool, const CPageRow& cells, CPageNotify& notify)
{
    // A count that is no number would stay in the row and be saved as 0.
    auto cell = [&](int column) -> const std::string& { return cells[static_cast<std::size_t>(column)]; };
    CWeekCount count;
    // The week count is validated before any cell is written, so a refused row keeps its previous
    // contents.
    if (!ParseWeekCountText(cell(m_col.weekCount), &count))
        return Refuse(&notify, zem::Format("周课时数无效: %s", cell(m_col.weekCount).c_str()), true);
    // Period-count cells are trimmed and read with atoi: "2" gives 2, and text without a leading
    // number gives 0.
    auto number = [&](int column) { return std::atoi(std::string(zem::Trim(cell(column))).c_str()); };
    ReportList* list = GetList();
    // The kind is stored in normalised form, so the exact match in TotalsOf works on it.
    list->SetItemText(row, m_col.kind, SelfStudyKindOf(cell(m_col.kind)));
    list->SetItemText(row, m_col.course, cell(m_col.course));
    list->SetItemText(row, m_col.teacher, cell(m_col.teacher));
    list->SetItemText(row, m_col.weekCount, count.ToString());
    list->SetItemText(row, m_col.nodes, FormatContinuityCount(number(m_col.nodes)));
    list->SetItemText(row, m_col.times, FormatContinuity(number(m_col.times)));
    list->SetItemText(row, m_col.room, cell(m_col.room));
    return true;
}

// For a note "3,5" the line reads className（早读 3, 晚自习 5）, followed by a CRLF.
std::string CSelfStudyListPage::BudgetLine(const std::string& className, const std::string& note) const
{
    // The note is "reading,self-study".
    return zem::Format("%s（早读 %s）\r\n", className.c_str(), zem::ReplaceAll(note, ",", ", 晚自习 ").c_str());
}

std::string CSelfStudyListPage::BudgetQuestion(const std::string& firstClass, int flagged,
                                               const std::string& lines) const
{
    // Gives the school-wide reading and self-study periods, the first flagged class and how many
    // classes are flagged, then the per-class lines that BudgetLine built.
    return zem::Format("教学时间中设置的全校可用早读为 %d 节，晚自习为 %d 节\r\n当前早读和晚自习列表中 %s "
                       "等%d个班级的早读或晚自习周课时数已超出\r\n%s\r\n点击“确定”按钮继续保存\r\n"
                       "点击“取消”按钮取消保存，去检查这些班级的周课时数",
                       ReadingSlots(), SelfStudySlots(), firstClass.c_str(), flagged, lines.c_str());
}
