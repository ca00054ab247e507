/*
 * Builds the dialog: a header, a two-column list whose description column carries the tick, a
 * settings panel, and a "Tamam" button that stays hidden until choose mode. Each show triggered by
 * the program calls FormShow. FormShow refills the list from the settings file and then puts the
 * built-in default row in front at index 0. isaretDegisti enforces the one-tick rule, using the
 * remembered tick stored on each row and the yukleniyor_ flag, which suspends the rule while rows
 * are filled. KaydetClick writes rows from index 1 onward, and TamamClick copies the selected
 * row's path into SelectedLayout.
 */
#include "reports/RaporSecU.h"

#include "components/MVFormHeader.h"
#include "data/GenelForm.h"
#include "platform/sys/IoError.h"
#include "platform/text/Cp1254.h"
#include "platform/ui/MessageService.h"
#include "reports/BelgeAyarDosyasi.h"
#include "reports/DizaynAnaU.h"
#include "reports/Yazicilar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// itemChanged fires for any change to a row, including text and data. Comparing the current tick
// with the tick remembered under this role picks out real tick changes.
constexpr int kOncekiIsaret = Qt::UserRole;   // the tick a row had before the last change
constexpr int kAciklamaSutunu = 0;
constexpr int kYolSutunu = 1;

// Auto-default is off, so Enter presses none of these buttons. Only "Tamam" becomes the default,
// in choose mode.
QPushButton* dugme(const char* ad, const QString& baslik, QWidget* parent) {
    auto* b = new QPushButton(baslik, parent);
    b->setObjectName(QLatin1String(ad));
    b->setAutoDefault(false);
    return b;
}

bool isaretli(const QTreeWidgetItem* it) { return it->checkState(kAciklamaSutunu) == Qt::Checked; }

} // namespace

TRaporSecF::TRaporSecF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RaporSecF"));
    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(0, 0, 0, 6);

    baslik_ = new TMVFormHeader(this);
    baslik_->setObjectName(QStringLiteral("MvFormHeader1"));
    baslik_->SetTitle(QStringLiteral("Rapor Ayarlari"));
    ana->addWidget(baslik_);

    eklenmis_ = new QLabel(QStringLiteral("Eklenmis Raporlar"), this);
    eklenmis_->setObjectName(QStringLiteral("PanelEklenmisRaporlar"));
    eklenmis_->setFrameShape(QFrame::Panel);
    eklenmis_->setFrameShadow(QFrame::Raised);
    ana->addWidget(eklenmis_);

    liste_ = new QTreeWidget(this);
    liste_->setObjectName(QStringLiteral("ListView1"));
    liste_->setColumnCount(2);
    liste_->setHeaderLabels({QStringLiteral("Aciklama"), QStringLiteral("Rapor Dosyasi")});
    liste_->setColumnWidth(kAciklamaSutunu, 200);
    liste_->setColumnWidth(kYolSutunu, 320);
    liste_->setRootIsDecorated(false);
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste_->setMinimumWidth(540);
    ana->addWidget(liste_, 1);
    // This also fires for the ticks set while rows are filled and for every data change.
    // isaretDegisti filters these out.
    connect(liste_, &QTreeWidget::itemChanged, this, &TRaporSecF::isaretDegisti);

    ayarPaneli_ = new QWidget(this);
    ayarPaneli_->setObjectName(QStringLiteral("PanelAyarlar"));
    auto* ayar = new QGridLayout(ayarPaneli_);
    auto* dugmeler = new QHBoxLayout;
    ekle_ = dugme("ButtonEkle", QStringLiteral("Ekle"), ayarPaneli_);
    kaldir_ = dugme("ButtonKaldir", QStringLiteral("Kaldir"), ayarPaneli_);
    tasarla_ = dugme("ButtonTasarla", QStringLiteral("Tasarla"), ayarPaneli_);
    aciklama_ = dugme("ButtonAciklama", QStringLiteral("Aciklama"), ayarPaneli_);
    yeniTasarim_ = dugme("ButtonYeniTasarim", QStringLiteral("Yeni Tasarim"), ayarPaneli_);
    for (QPushButton* b : {ekle_, kaldir_, tasarla_, aciklama_, yeniTasarim_})
        dugmeler->addWidget(b);
    dugmeler->addStretch();
    ayar->addLayout(dugmeler, 0, 0, 1, 4);

    sor_ = new QCheckBox(QStringLiteral("Yazdirmadan once rapor seceneklerini bana goster"), ayarPaneli_);
    sor_->setObjectName(QStringLiteral("CheckBoxSor"));
    ayar->addWidget(sor_, 1, 0, 1, 4);

    yaziciEtiket_ = new QLabel(QStringLiteral("Yazici"), ayarPaneli_);
    yaziciEtiket_->setObjectName(QStringLiteral("LabelYazici"));
    yazici_ = new QComboBox(ayarPaneli_);
    yazici_->setObjectName(QStringLiteral("ComboBoxYazici"));
    // Editable: a printer named by the file that is no longer installed is
    // still shown (and kept on saving).
    yazici_->setEditable(true);
    yazici_->setInsertPolicy(QComboBox::NoInsert);
    yazici_->addItems(rapor::Yazicilar::liste());
    // Clearing the index and the text leaves the field empty instead of showing the first
    // installed printer as if it were chosen. FormShow then fills in the printer from the file.
    yazici_->setCurrentIndex(-1);
    yazici_->setEditText(QString());
    ayar->addWidget(yaziciEtiket_, 2, 0);
    ayar->addWidget(yazici_, 2, 1, 1, 3);

    kopyaEtiket_ = new QLabel(QStringLiteral("Kopya"), ayarPaneli_);
    kopyaEtiket_->setObjectName(QStringLiteral("LabelKopya"));
    kopya_ = new QSpinBox(ayarPaneli_);
    kopya_->setObjectName(QStringLiteral("SpinEditKopya"));
    // setValue clamps any count read from the file into 1–999.
    kopya_->setRange(1, 999);
    kopya_->setValue(1);
    // The arrows change the number; its text cannot be typed.
    if (auto* metin = kopya_->findChild<QLineEdit*>())
        metin->setReadOnly(true);
    ayar->addWidget(kopyaEtiket_, 3, 0);
    ayar->addWidget(kopya_, 3, 1);

    auto* alt = new QHBoxLayout;
    alt->addStretch();
    kapat_ = dugme("ButtonKapat", QStringLiteral("Kapat"), ayarPaneli_);
    kaydet_ = dugme("ButtonKaydet", QStringLiteral("Kaydet"), ayarPaneli_);
    alt->addWidget(kapat_);
    alt->addWidget(kaydet_);
    ayar->addLayout(alt, 4, 0, 1, 4);
    ana->addWidget(ayarPaneli_);

    auto* tamamSatiri = new QHBoxLayout;
    tamamSatiri->addStretch();
    tamam_ = dugme("ButtonTamam", QStringLiteral("Tamam"), this);
    tamam_->hide();
    tamamSatiri->addWidget(tamam_);
    tamamSatiri->setContentsMargins(6, 0, 6, 0);
    ana->addLayout(tamamSatiri);

    connect(ekle_, &QPushButton::clicked, this, &TRaporSecF::EkleClick);
    connect(kaldir_, &QPushButton::clicked, this, &TRaporSecF::KaldirClick);
    connect(tasarla_, &QPushButton::clicked, this, &TRaporSecF::TasarlaClick);
    connect(aciklama_, &QPushButton::clicked, this, &TRaporSecF::AciklamaClick);
    connect(yeniTasarim_, &QPushButton::clicked, this, &TRaporSecF::YeniTasarimClick);
    // Closes without writing anything. Edits made since the last save are dropped.
    connect(kapat_, &QPushButton::clicked, this, &QDialog::reject);
    connect(kaydet_, &QPushButton::clicked, this, &TRaporSecF::KaydetClick);
    connect(tamam_, &QPushButton::clicked, this, &TRaporSecF::TamamClick);
}

TRaporSecF::~TRaporSecF() = default;

// Changes only the title, the visible widgets and the default button. The rows are still filled by
// FormShow when the dialog shows.
void TRaporSecF::SecimModu() {
    secimModu_ = true;
    baslik_->SetTitle(QStringLiteral("Rapor Seciniz"));
    ayarPaneli_->hide();
    tamam_->show();
    tamam_->setAutoDefault(true);
    tamam_->setDefault(true);
}

QString TRaporSecF::cevir(const QString& metin) const { return Rapor ? Rapor->Cevir(metin) : metin; }

void TRaporSecF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps unsaved edits from being overwritten by the file.
    if (!e->spontaneous())
        FormShow();
}

void TRaporSecF::FormShow() {
    if (const QWidget* ana = AnaPencere())
        setWindowTitle(ana->windowTitle());
    // Emptied on every show, so it stays empty unless "Tamam" is pressed during this showing.
    SelectedLayout.clear();
    if (Rapor && Rapor->OnTranslateForm)
        Rapor->OnTranslateForm(this);

    // The flag stays set until FormShow returns. The ticks that satirEkle sets therefore only
    // update the remembered state, and several rows ticked in the file all stay ticked as read.
    QScopedValueRollback<bool> bayrak(yukleniyor_, true);
    liste_->clear();
    bool varsayilanVar = false;
    // When the file is missing, the ask box, printer and copies keep whatever the widgets already
    // held, from construction or from the previous showing.
    if (QFileInfo::exists(SettingsFile)) {
        const rapor::BelgeAyarlari a = rapor::BelgeAyarlari::oku(SettingsFile);
        sor_->setChecked(a.sor);
        yazici_->setEditText(a.yazici);
        kopya_->setValue(a.kopya);
        for (const rapor::BelgeRaporu& r : a.raporlar) {
            varsayilanVar = varsayilanVar || r.varsayilan;
            satirEkle(r.aciklama, r.yol, r.varsayilan);
        }
    }
    // The default row is built without a parent, so it raises no itemChanged before it is
    // inserted. Inserting it at 0 after the file rows keeps it first.
    auto* sifir = new QTreeWidgetItem;
    sifir->setText(kAciklamaSutunu, cevir(QStringLiteral("Varsayilan")));
    sifir->setText(kYolSutunu, DefaultLayout);
    sifir->setFlags(sifir->flags() | Qt::ItemIsUserCheckable);
    sifir->setCheckState(kAciklamaSutunu, Qt::Unchecked);
    sifir->setData(kAciklamaSutunu, kOncekiIsaret, false);
    liste_->insertTopLevelItem(0, sifir);
    // The default row is ticked only when no saved row is. Example: three saved rows with none
    // ticked leaves row 0 ticked and current. If one of them is ticked, that row keeps both the
    // tick and the current row.
    if (liste_->topLevelItemCount() == 1 || !varsayilanVar) {
        sifir->setCheckState(kAciklamaSutunu, Qt::Checked);
        sifir->setData(kAciklamaSutunu, kOncekiIsaret, true);
        liste_->setCurrentItem(sifir);
    }
}

// The row is appended because it is created with the list as its parent. setCheckState runs before
// the remembered tick is stored, so an unticked new row compares equal to the empty data and
// causes no re-ticking. A ticked row becomes current; when several are ticked, the last one wins.
void TRaporSecF::satirEkle(const QString& aciklama, const QString& yol, bool isaret) {
    auto* it = new QTreeWidgetItem(liste_);
    it->setText(kAciklamaSutunu, aciklama);
    it->setText(kYolSutunu, yol);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(kAciklamaSutunu, isaret ? Qt::Checked : Qt::Unchecked);
    it->setData(kAciklamaSutunu, kOncekiIsaret, isaret);
    if (isaret)
        liste_->setCurrentItem(it);
}

// Example: row 0 is ticked and the user clicks row 2. Every row is unticked, then row 2 is ticked.
// If the user clicks the box of the already ticked row 2, the same steps tick it again, so a click
// can move the tick but never remove it.
void TRaporSecF::isaretDegisti(QTreeWidgetItem* item, int column) {
    if (column != kAciklamaSutunu || !item)
        return;
    const bool simdi = isaretli(item);
    if (simdi == item->data(kAciklamaSutunu, kOncekiIsaret).toBool())
        return;   // another change of the row (its text, or the remembered tick itself)
    if (yukleniyor_) {
        // During loading only the remembered tick is brought up to date, so later clicks are
        // compared against what the file said.
        item->setData(kAciklamaSutunu, kOncekiIsaret, simdi);
        return;
    }
    // The user ticked or unticked a row: that row alone is ticked.
    QScopedValueRollback<bool> bayrak(yukleniyor_, true);
    // Each of these calls re-enters this method with the flag set and only records the new state.
    // Without the flag, the first untick would start the rule over again.
    for (int i = 0; i < liste_->topLevelItemCount(); ++i)
        liste_->topLevelItem(i)->setCheckState(kAciklamaSutunu, Qt::Unchecked);
    item->setCheckState(kAciklamaSutunu, Qt::Checked);
}

// The list allows single selection only, so this is the one selected row or null.
QTreeWidgetItem* TRaporSecF::seciliSatir() const {
    const QList<QTreeWidgetItem*> s = liste_->selectedItems();
    return s.isEmpty() ? nullptr : s.first();
}

void TRaporSecF::EkleClick() {
    QFileDialog d(this, windowTitle());
    d.setObjectName(QStringLiteral("OpenDialog1"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix(QStringLiteral("mlf"));
    d.setNameFilter(QStringLiteral("Mordaven Rapor Dosyasi (*.mlf)"));
    // Cancelling, or accepting with no file, leaves the list unchanged.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    const QString yol = d.selectedFiles().first();
    // A chosen path that no longer exists is ignored without a message.
    if (!QFileInfo::exists(yol))
        return;
    // The settings file holds code page 1254: a path it cannot hold would
    // come back as another path.
    if (const QString red = text::cp1254Refusal(yol); !red.isEmpty()) {
        ui::Messages::ask(windowTitle(), red, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                          ui::Messages::Answer::Ok);
        return;
    }
    // The new row goes last, unticked and with an empty description. A path already in the list is
    // added again as another row.
    satirEkle(QString(), yol, false);
}

void TRaporSecF::KaldirClick() {
    QTreeWidgetItem* it = seciliSatir();
    // Row 0 cannot be removed. If the ticked row is removed, no row is ticked. Saving then marks
    // no entry as the default, so the next show ticks row 0.
    if (it && liste_->indexOfTopLevelItem(it) > 0)
        delete it;
}

void TRaporSecF::TasarlaClick() {
    // Row 0 is allowed here: it opens DefaultLayout in the designer.
    if (QTreeWidgetItem* it = seciliSatir(); it && Rapor)
        Rapor->Design(it->text(kYolSutunu));
}

void TRaporSecF::YeniTasarimClick() {
    if (Rapor)
        Rapor->Design(QString());
}

void TRaporSecF::AciklamaClick() {
    QTreeWidgetItem* it = seciliSatir();
    // Row 0's description cannot be edited, because it is retranslated on each show and never
    // saved.
    if (!it || liste_->indexOfTopLevelItem(it) <= 0)
        return;
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("InputBoxAciklama"));
    d.setWindowTitle(windowTitle());
    d.setInputMode(QInputDialog::TextInput);
    d.setLabelText(cevir(QStringLiteral("Aciklama")));
    d.setTextValue(it->text(kAciklamaSutunu));
    if (d.exec() != QDialog::Accepted)
        return;
    const QString metin = d.textValue();
    // On refusal the old description stays unchanged.
    if (const QString red = text::cp1254Refusal(metin); !red.isEmpty()) {
        ui::Messages::ask(windowTitle(), red, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                          ui::Messages::Answer::Ok);
        return;
    }
    it->setText(kAciklamaSutunu, metin);
}

void TRaporSecF::KaydetClick() {
    rapor::BelgeAyarlari a;
    // Starting at 1 leaves the default row out of the file. Example: with rows default, A and B
    // ticked, the file gets A unticked and B ticked. If row 0 is ticked, every saved entry is
    // unticked.
    for (int i = 1; i < liste_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = liste_->topLevelItem(i);
        a.raporlar.push_back({it->text(kYolSutunu), it->text(kAciklamaSutunu), isaretli(it)});
    }
    a.sor = sor_->isChecked();
    // Because the combo is editable, this is the visible text. That may be a printer typed in or
    // kept from the file even though it is not installed.
    a.yazici = yazici_->currentText();
    a.kopya = kopya_->value();
    try {
        a.yaz(SettingsFile);
    } catch (const sys::IoError& e) {
        // Stays open: the settings are not lost and can be saved again.
        ui::Messages::ask(windowTitle(), QString::fromStdString(e.what()), ui::Messages::Buttons::Ok,
                          ui::Messages::Icon::Error, ui::Messages::Answer::Ok);
        return;
    }
    // The dialog closes only after the file was written.
    accept();
}

void TRaporSecF::TamamClick() {
    QTreeWidgetItem* it = seciliSatir();
    // With nothing selected the dialog stays open. The selected row counts here, not the ticked
    // one.
    if (!it)
        return;
    SelectedLayout = it->text(kYolSutunu);
    accept();
}
