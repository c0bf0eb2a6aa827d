/*
 * Promotes classes to the next grade. PromoteClassRows first asks through CGradeTagDlg which
 * grade-name preset to use for full names and for short names. It then fills CPromoteGradeDlg with
 * one record per row of the report list. The promotion dialog derives each record's new names with
 * CGradeNamePresets::NextGradeName and lists them as "old -> new". The user can change the presets
 * there and recompute, but OK is refused while two new names, or two new short names, repeat. Only
 * after OK are the new names written back to the rows the records came from.
 */
#include "app/data/PromoteGradeDlg.h"

#include "app/shared/AppServices.h"
#include "app/shared/SettingsFile.h"
#include "app/controls/DialogLook.h"
#include "app/controls/HoverButton.h"
#include "app/shared/Strings.h"
#include "app/shared/Vocabulary.h"
#include "base/ConfigHost.h"
#include "platform/NameText.h"
#include "platform/Text.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ReportList.h"

#include <QComboBox>
#include <QLabel>

using zem::Rect;
using zem::gui::ToQ;

namespace {

// Program-config keys for the remembered preset indices; the defaults apply when nothing usable is
// stored.
constexpr const char* kNameTagKey = "UpgradeNameTag";
constexpr const char* kShortNameTagKey = "UpgradeShortNameTag";
constexpr int kDefaultNameTag = 2;
constexpr int kDefaultShortNameTag = 8;

// A remembered sequence; a value the table does not hold gives the default.
int ReadTag(const char* key, int fallback)
{
    const CConfigHost* config = AppServices().GetProgramConfig();
    const int value = config ? config->GetConfigInt(kCommonSection, key, fallback) : fallback;
    // With no config the default is used directly; a stored index outside 0..GetCount()-1 also
    // falls back, e.g. 12 with 10 presets gives the default rather than a preset that does not
    // exist.
    return value >= 0 && value < CGradeNamePresets::GetCount() ? value : fallback;
}

}  // namespace

void ComputePromotion(std::vector<CPromotionRecord>& records, int nameTag, int shortNameTag)
{
    // Both new names are rebuilt from the unchanged old names, so calling again after a tag change
    // replaces earlier results instead of promoting twice.
    for (CPromotionRecord& record : records) {
        record.newName = CGradeNamePresets::NextGradeName(record.name, nameTag);
        record.newShortName = CGradeNamePresets::NextGradeName(record.shortName, shortNameTag);
    }
}

std::string FindPromotionRepeat(const std::vector<CPromotionRecord>& records)
{
    // Each record is compared only with earlier ones, so the first repeat in list order is
    // reported under the later record's name; full names are checked before short names, and an
    // empty result means no repeat.
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (zem::SameName(records[i].newName, records[j].newName))
                return zem::Format("班级名称 %s 重复", records[i].newName.c_str());
        for (std::size_t j = 0; j < i; ++j)
            if (zem::SameName(records[i].newShortName, records[j].newShortName))
                return zem::Format("班级简称 %s 重复", records[i].newShortName.c_str());
    }
    return {};
}

CGradeTagDlg::CGradeTagDlg(QWidget* parent)
    : Dialog(parent, "选择年级标识格式", {230, 104}),
      m_nameTag(ReadTag(kNameTagKey, kDefaultNameTag)),
      m_shortNameTag(ReadTag(kShortNameTagKey, kDefaultShortNameTag))
{
}

bool CGradeTagDlg::OnInitDialog()
{
    // Every combo box lists all presets, and the selection is an index that ReadTag has already
    // kept in range.
    auto row = [this](int id, const char* text, int top, int selection) {
        AddLabel(this, text, UnitsRect(10, top + 2, 96, 10));
        auto* box = new QComboBox(this);
        for (int i = 0; i < CGradeNamePresets::GetCount(); ++i)
            box->addItem(ToQ(CGradeNamePresets::GetAt(i)));
        box->setCurrentIndex(selection);
        AddField(this, id, box, UnitsRect(110, top, 110, 14));
        return box;
    };
    m_nameBox = row(IDC_NAME_TAG, "班级名称中的年级标识", 10, m_nameTag);
    m_shortNameBox = row(IDC_SHORT_NAME_TAG, "班级简称中的年级标识", 30, m_shortNameTag);
    AddLabel(this, "年级标识是指班级名称中用来标识年级的汉字或数字\n如：初一（1）班中的“一”，802班中的“8”",
             UnitsRect(10, 50, 210, 22), IDC_HINT)
        ->setStyleSheet(QStringLiteral("color: rgb(128, 128, 128);"));
    AddHoverButton(this, zem::IDOK, "确定")->setDefault(true);
    AddHoverButton(this, zem::IDCANCEL, "取消");
    PlaceButtonRow(this, height() - Units().Y(7) - Units().Y(14), {}, {zem::IDOK, zem::IDCANCEL});
    return true;
}

void CGradeTagDlg::OnOK()
{
    // The combo indices become the tags the caller reads through GetNameTag and GetShortNameTag.
    m_nameTag = m_nameBox->currentIndex();
    m_shortNameTag = m_shortNameBox->currentIndex();
    if (const CConfigHost* config = AppServices().GetProgramConfig()) {
        // A setting that cannot be written has said so; the promotion still takes the choice.
        config->SetConfigInt(kCommonSection, kNameTagKey, m_nameTag);
        config->SetConfigInt(kCommonSection, kShortNameTagKey, m_shortNameTag);
    }
    EndDialog(zem::IDOK);
}

CPromoteGradeDlg::CPromoteGradeDlg(QWidget* parent) : Dialog(parent, "升年级", {270, 230}) {}

void CPromoteGradeDlg::SetTags(int nameTag, int shortNameTag)
{
    m_nameTag = nameTag;
    m_shortNameTag = shortNameTag;
}

bool CPromoteGradeDlg::OnInitDialog()
{
    const auto& u = Units();
    AddGroup(this, "年级标识", UnitsRect(7, 4, 256, 32));
    m_tagLabel = AddLabel(this, "", UnitsRect(15, 18, 180, 10), IDC_TAG_LABEL);
    AddHoverButton(this, IDC_CHANGE, "更改", UnitsRect(205, 15, 50, 14));

    const int buttonTop = height() - u.Y(7) - u.Y(14);
    m_list = new COwnerDrawListBox(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_listFrame = PlaceList(this, m_list, u.Y(42), buttonTop - u.Y(7));
    AddControl(IDC_LIST, m_list);

    AddHoverButton(this, zem::IDOK, "升年级")->setDefault(true);
    AddHoverButton(this, zem::IDCANCEL, "取消");
    PlaceButtonRow(this, buttonTop, {}, {zem::IDOK, zem::IDCANCEL});
    // Recompute writes to m_list and m_tagLabel, so it must run after they exist; m_records must
    // already be filled, as PromoteClassRows does before DoModal.
    Recompute();
    return true;
}

void CPromoteGradeDlg::Recompute()
{
    ComputePromotion(m_records, m_nameTag, m_shortNameTag);
    m_list->ResetContent();
    // Each list item stores a pointer into m_records, so the vector must not be resized while the
    // list shows them.
    for (CPromotionRecord& record : m_records) {
        const int index = m_list->AddString(record.name + " -> " + record.newName);
        m_list->SetItemDataPtr(index, &record);
    }
    m_tagLabel->setText(ToQ(zem::Format("班级名称：%s 简称：%s", CGradeNamePresets::GetAt(m_nameTag).c_str(),
                                        CGradeNamePresets::GetAt(m_shortNameTag).c_str())));
}

void CPromoteGradeDlg::OnCommand(int id)
{
    if (id == IDC_CHANGE) {
        CGradeTagDlg tags(this);
        // On cancel the current tags and names stay as they were.
        if (tags.DoModal() == zem::IDOK) {
            SetTags(tags.GetNameTag(), tags.GetShortNameTag());
            Recompute();
        }
        return;
    }
    Dialog::OnCommand(id);
}

void CPromoteGradeDlg::OnOK()
{
    // A repeat keeps the dialog open, so the user can pick other presets and try again.
    const std::string repeat = FindPromotionRepeat(m_records);
    if (!repeat.empty()) {
        zem::ShowMessage(repeat, "提示", zem::MessageIcon::Warning);
        return;
    }
    EndDialog(zem::IDOK);
}

void CPromoteGradeDlg::paintEvent(QPaintEvent*)
{
    PaintOffscreen(this, [this](zem::gui::DC& dc, const Rect& client) {
        dc.FillSolidRect(client, kDialogBandColor);
        DrawFramedBox(dc, m_listFrame, true);
    });
}

bool PromoteClassRows(QWidget* page, zem::gui::ReportList& list)
{
    CGradeTagDlg tags(page);
    if (tags.DoModal() != zem::IDOK)
        return false;
    CPromoteGradeDlg promote(page);
    promote.SetTags(tags.GetNameTag(), tags.GetShortNameTag());
    // Column 0 holds the id, column 1 the name and column 2 the short name; the row index lets the
    // results return to the same row.
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CPromotionRecord record;
        record.id = list.GetItemText(row, 0);
        record.row = row;
        record.name = list.GetItemText(row, 1);
        record.shortName = list.GetItemText(row, 2);
        promote.GetRecords().push_back(std::move(record));
    }
    // Cancelling either dialog leaves the report list untouched.
    if (promote.DoModal() != zem::IDOK)
        return false;
    for (const CPromotionRecord& record : promote.GetRecords()) {
        list.SetItemText(record.row, 1, record.newName);
        list.SetItemText(record.row, 2, record.newShortName);
    }
    return true;
}
