/*
 * Builds the name prompt at run time: a label, an edit filled with m_name below it and a 确定/取消
 * row. On 确定 it trims the typed name and refuses it, with a message and the focus back in the
 * edit, when it is empty or fails the hidden-text or GBK check.
 */
#include "app/controls/NameInputDlg.h"

#include "app/controls/DialogPlacement.h"
#include "app/controls/HoverButton.h"
#include "app/shared/Strings.h"
#include "platform/NameText.h"
#include "platform/gui/QtText.h"

#include <QLabel>

CNameInputDlg::CNameInputDlg(QWidget* parent) : Dialog(parent, "输入", {187, 65}) {}

bool CNameInputDlg::OnInitDialog()
{
    const auto& u = Units();
    const int margin = u.X(7);
    SetCaption(m_caption);
    auto* prompt = new QLabel(zem::gui::ToQ(m_prompt), this);
    SetWidgetTopLeft(prompt, margin, margin);
    prompt->adjustSize();
    auto* edit = new CFlatEdit(this);
    edit->setText(zem::gui::ToQ(m_name));
    // The edit's top follows the label's height after adjustSize, so a taller prompt pushes the
    // edit down instead of overlapping it.
    const int editTop = margin + prompt->height() + u.Y(3);
    AddField(this, IDC_NAME, edit, zem::Rect(margin, editTop, width() - margin, editTop + u.Y(13)));
    AddHoverButton(this, zem::IDOK, "确定")->setDefault(true);
    AddHoverButton(this, zem::IDCANCEL, "取消");
    PlaceButtonRow(this, height() - margin - u.Y(14), {}, {zem::IDOK, zem::IDCANCEL});
    setFixedSize(size());
    edit->setFocus();
    return true;
}

void CNameInputDlg::OnOK()
{
    // A name is read as every name is: blanks of every width go at both ends.
    const std::string name = zem::ReadName(GetDlgItemText(IDC_NAME)).name;
    if (name.empty()) {
        ShowMessage("名称不能为空");
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    std::string message;
    if (!CheckHiddenText(name, "名称", &message) || !CheckGbkText(name, &message)) {
        ShowMessage(message);
        GetDlgItem(IDC_NAME)->setFocus();
        return;
    }
    // m_name is written only here, after every check has passed, so a refused entry never reaches
    // it.
    m_name = name;
    EndDialog(zem::IDOK);
}
