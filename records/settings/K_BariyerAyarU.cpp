/*
 * Edits the barrier settings of an entry lane and an exit lane in the TMvStorage given to the
 * constructor. The constructor builds both lanes with serit: each lane is a check box that shows
 * or hides a panel holding eight data-bit radio buttons and a 1–60 second duration. showEvent runs
 * FormShow on every show, reloading all six keys from the store, so unsaved edits are dropped.
 * Tamam writes all six keys back, saves and accepts; Vazgeç rejects without writing.
 */
#include "records/settings/K_BariyerAyarU.h"

#include "components/MVFormHeader.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "records/FormAciciU.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TK_BariyerAyarF* K_BariyerAyarF = nullptr;

namespace {

// One lane: its check box, and the panel with the bit and the duration.
QWidget* serit(QWidget* Ust, const char* Onek, const QString& Baslik, QCheckBox*& Kutu, QWidget*& Panel,
               QGroupBox*& BitGrubu, QButtonGroup*& Bitler, QSpinBox*& Sure) {
    // Object names come from Onek. With "Giris" they are CheckBoxGiris, PanelGiris,
    // RadioGroupGirisBit, RadioGroupGirisBit0 to RadioGroupGirisBit7 and SpinEditGirisSure, the
    // same names as the class members they are assigned to.
    auto* g = new QWidget(Ust);
    auto* d = new QVBoxLayout(g);
    Kutu = new QCheckBox(Baslik, g);
    Kutu->setObjectName(QStringLiteral("CheckBox") + QLatin1String(Onek));
    d->addWidget(Kutu);
    Panel = new QWidget(g);
    Panel->setObjectName(QStringLiteral("Panel") + QLatin1String(Onek));
    auto* pd = new QHBoxLayout(Panel);
    pd->setContentsMargins(16, 0, 0, 0);
    BitGrubu = new QGroupBox(QStringLiteral("Aktif Yapılacak Data Bit"), Panel);
    BitGrubu->setObjectName(QStringLiteral("RadioGroup") + QLatin1String(Onek) + QStringLiteral("Bit"));
    auto* bd = new QGridLayout(BitGrubu);
    Bitler = new QButtonGroup(BitGrubu);
    // The buttons are labelled 1 to 8, but their ids are 0 to 7, and the id is what gets stored: a
    // GIRISBIT of 0 means the button labelled "1".
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(QString::number(i + 1), BitGrubu);
        r->setObjectName(BitGrubu->objectName() + QString::number(i));
        Bitler->addButton(r, i);
        bd->addWidget(r, 0, i);
    }
    pd->addWidget(BitGrubu);
    auto* sd = new QVBoxLayout;
    sd->addWidget(new QLabel(QStringLiteral("Aktiflik Süresi"), Panel));
    auto* sh = new QHBoxLayout;
    Sure = new QSpinBox(Panel);
    Sure->setObjectName(QStringLiteral("SpinEdit") + QLatin1String(Onek) + QStringLiteral("Sure"));
    // setValue clamps to this range, so a stored 0 or 90 shows as 1 or 60 and is saved that way on
    // Tamam.
    Sure->setRange(1, 60);
    Sure->setSingleStep(1);
    // Only the arrows change the duration.
    if (auto* yazi = Sure->findChild<QLineEdit*>())
        yazi->setReadOnly(true);
    sh->addWidget(Sure);
    sh->addWidget(new QLabel(QStringLiteral("Sn"), Panel));
    sd->addLayout(sh);
    sd->addStretch();
    pd->addLayout(sd);
    d->addWidget(Panel);
    // Only changes of the check state reach the panel; FormShow sets the first visibility itself.
    QObject::connect(Kutu, &QCheckBox::toggled, Panel, &QWidget::setVisible);
    return g;
}

// Reads a key as an int, ignoring surrounding spaces. An empty, non-numeric or partly numeric
// value such as "12a" gives Varsayilan.
int tamsayi(const TMvStorage& Ayar, const char* Anahtar, int Varsayilan) {
    bool ok = false;
    const int n = Ayar.ReadValue(QString::fromLatin1(Anahtar)).trimmed().toInt(&ok);
    return ok ? n : Varsayilan;
}

} // namespace

TK_BariyerAyarF::TK_BariyerAyarF(TMvStorage& Ayar, QWidget* parent) : QDialog(parent), ayar_(Ayar) {
    setObjectName(QStringLiteral("K_BariyerAyarF"));
    setWindowTitle(QStringLiteral("Bariyer Ayarları"));
    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(0, 0, 0, 6);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Bariyer Ayarları"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(MVFormHeader1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* sayfa = new QWidget(PageControl1);
    sayfa->setObjectName(QStringLiteral("TabEskiAyarlar"));
    auto* sd = new QVBoxLayout(sayfa);
    sd->addWidget(new QLabel(QStringLiteral("Bariyer işlemleri LPT port üzerinde yapılır."), sayfa));
    sd->addWidget(serit(sayfa, "Giris", QStringLiteral("Giriş Yapılırken Bariyer Kullan"), CheckBoxGiris, PanelGiris,
                        RadioGroupGirisBit, RadioGroupGirisBitDugmeleri, SpinEditGirisSure));
    sd->addWidget(serit(sayfa, "Cikis", QStringLiteral("Çıkış Yapılırken Bariyer Kullan"), CheckBoxCikis, PanelCikis,
                        RadioGroupCikisBit, RadioGroupCikisBitDugmeleri, SpinEditCikisSure));
    sd->addStretch();
    PageControl1->addTab(sayfa, QStringLiteral("Eski Ayarlar"));
    auto* ic = new QVBoxLayout;
    ic->setContentsMargins(6, 0, 6, 0);
    ic->addWidget(PageControl1, 1);
    ana->addLayout(ic, 1);
    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(6, 0, 6, 0);
    alt->addStretch();
    ButtonTamam = new QPushButton(QStringLiteral("Tamam"), this);
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    ButtonVazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    ButtonVazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    // With autoDefault off, neither button becomes the default when focused, so Enter in the
    // dialog presses neither.
    ButtonTamam->setAutoDefault(false);
    ButtonVazgec->setAutoDefault(false);
    alt->addWidget(ButtonTamam);
    alt->addWidget(ButtonVazgec);
    ana->addLayout(alt);
    // Tamam runs through runGuarded; Vazgeç only rejects, so nothing is written.
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { TamamClick(); }); });
    connect(ButtonVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TK_BariyerAyarF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Runs on every show, so reopening the dialog reloads the store and drops any unsaved edits.
    ui::runGuarded([this] { FormShow(); });
}

void TK_BariyerAyarF::FormShow() {
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, -1);
    CheckBoxGiris->setChecked(TOturum::DepoAcik(ayar_, QStringLiteral("GIRISBARIYER")));
    CheckBoxCikis->setChecked(TOturum::DepoAcik(ayar_, QStringLiteral("CIKISBARIYER")));
    auto bit = [this](QButtonGroup* g, const char* Anahtar, int Varsayilan) {
        const int n = tamsayi(ayar_, Anahtar, Varsayilan);
        // An id outside 0..7 falls back to the default. A CIKISBIT of "9" checks id 1, the button
        // labelled "2".
        g->button(n >= 0 && n <= 7 ? n : Varsayilan)->setChecked(true);
    };
    bit(RadioGroupGirisBitDugmeleri, "GIRISBIT", 0);
    bit(RadioGroupCikisBitDugmeleri, "CIKISBIT", 1);
    SpinEditGirisSure->setValue(tamsayi(ayar_, "GIRISSURE", 3));
    SpinEditCikisSure->setValue(tamsayi(ayar_, "CIKISSURE", 3));
    // setChecked with the state the box already has emits no toggled, so the panels are set here
    // to match the boxes.
    PanelGiris->setVisible(CheckBoxGiris->isChecked());
    PanelCikis->setVisible(CheckBoxCikis->isChecked());
}

void TK_BariyerAyarF::TamamClick() {
    auto mantik = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    ayar_.WriteValue(QStringLiteral("GIRISBARIYER"), mantik(CheckBoxGiris->isChecked()));
    // checkedId is -1 only when no button is checked; that case is written as 0.
    ayar_.WriteValue(QStringLiteral("GIRISBIT"), QString::number(std::max(0, RadioGroupGirisBitDugmeleri->checkedId())));
    ayar_.WriteValue(QStringLiteral("GIRISSURE"), QString::number(SpinEditGirisSure->value()));
    ayar_.WriteValue(QStringLiteral("CIKISBARIYER"), mantik(CheckBoxCikis->isChecked()));
    ayar_.WriteValue(QStringLiteral("CIKISBIT"), QString::number(std::max(0, RadioGroupCikisBitDugmeleri->checkedId())));
    ayar_.WriteValue(QStringLiteral("CIKISSURE"), QString::number(SpinEditCikisSure->value()));
    // Every key is written before a single SaveValues, and only then does the dialog accept.
    ayar_.SaveValues();
    accept();
}
