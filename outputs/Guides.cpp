#include "outputs/Guides.h"

#include "app/TForm_Main.h"
#include "forms/FormSupport.h"
#include "outputs/rules/GuideAddresses.h"
#include "platform/Platform.h"

#include <QPushButton>

namespace {

constexpr int DebugPage = 9;

} // namespace

Guides::Guides(TForm_Main &main) : QObject(&main), m(main)
{
    for (int button = 0; button <= 7; ++button) {
        auto *b = FormSupport::RequireChild<QPushButton>(&m, QStringLiteral("BitBtn_Hilfe_Formular%1").arg(button));
        connect(b, &QPushButton::clicked, this, [this, button] { BitBtn_Hilfe_FormularClick(button); });
    }
    connect(m.BitBtn_Hilfe_Formular9, &QPushButton::clicked, this, &Guides::BitBtn_Hilfe_Formular9Click);
    connect(m.BitBtn_Auswertung, &QPushButton::clicked, this, &Guides::BitBtn_AuswertungClick);
}

void Guides::Open(const QString &address)
{
    if (!m.platform().openUrl(address))
        m.platform().showMessage(&m, m.T(2010));
}

void Guides::BitBtn_Hilfe_FormularClick(int button)
{
    Open(m.tables().GetConfigValue(GuideConfigKey(button)));
}

void Guides::BitBtn_Hilfe_Formular9Click()
{
    const Qt::KeyboardModifiers mods = m.platform().keyboardModifiers();
    if (mods.testFlag(Qt::ControlModifier) && mods.testFlag(Qt::ShiftModifier)) {
        m.PageControl1->setActivePageIndex(DebugPage);
        return;
    }
    Open(m.tables().GetConfigValue(GuideConfigKey(9)));
}

QString Guides::PortalAddress() const
{
    return ::PortalAddress(m.tables().GetConfigValue(QStringLiteral("UrlAuswertung")), m.CredentialHash,
                           m.SelectedSurveyYear());
}

void Guides::BitBtn_AuswertungClick()
{
    Open(PortalAddress());
}
