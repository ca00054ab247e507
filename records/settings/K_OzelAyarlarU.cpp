/*
 * Edits the special settings kept in the program session's FsAyar store: plate recognition,
 * barriers, a UDP reader, info screens, view options and printers. olustur builds the tab pages
 * and registers each editable control with bagla as a key, a format and the control. FormShow
 * walks that list on every show to load each control. KaydetClick walks it to refuse out-of-range
 * numbers, then writes every key, saves, and has the main window reopen its devices.
 * GorunurlukAyarla keeps panels, mode combos and the barrier tab in step with the check boxes and
 * radio groups.
 */
#include "records/settings/K_OzelAyarlarU.h"

#include "data/Genel.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "platform/ui/SilentAbort.h"
#include "records/settings/K_SeriPortAyarU.h"
#include "reports/Yazicilar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TK_OzelAyarlarF* K_OzelAyarlarF = nullptr;

namespace {

QCheckBox* onay(QWidget* Ust, const char* Ad, const QString& Metin) {
    auto* c = new QCheckBox(Metin, Ust);
    c->setObjectName(QString::fromLatin1(Ad));
    return c;
}

QComboBox* liste(QWidget* Ust, const char* Ad, const QStringList& Ogeler) {
    auto* c = new QComboBox(Ust);
    c->setObjectName(QString::fromLatin1(Ad));
    c->addItems(Ogeler);
    return c;
}

// A number box that lets a number outside its range be typed, instead of
// dropping the digit that carries it out (70000 in a port box would become
// 7000): leaving the box still brings the last valid number back, and the
// save names the number that was typed.
class SinirliSayi : public QSpinBox {
public:
    // textEdited fires only for edits made by the user, so setValue from FormShow never clears a
    // number noted by Reddet.
    explicit SinirliSayi(QWidget* Ust) : QSpinBox(Ust) {
        // a new edit by the user forgets the number that was refused
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
            if (!disarida(t))
                hatali_.clear();
        });
    }

    // The number typed last when it lies outside the range (also when the
    // box has taken its last valid number back since); empty otherwise.
    QString Gecersiz() const { return disarida(text()) ? text().trimmed() : hatali_; }
    // Notes a number refused elsewhere (read from the settings file).
    void Reddet(const QString& Metin) { hatali_ = Metin; }

protected:
    // Returning Intermediate for an out-of-range number keeps the keystroke in the box. The base
    // validator would return Invalid and drop it, as with 70000 in a 1..65535 box.
    QValidator::State validate(QString& Girdi, int& Konum) const override {
        if (disarida(Girdi))
            return QValidator::Intermediate;
        return QSpinBox::validate(Girdi, Konum);
    }
    // Called when the box is left with Intermediate text. The refused number is kept in hatali_
    // before the base class restores a valid value, so Gecersiz can still name it afterwards.
    void fixup(QString& Girdi) const override {
        if (disarida(Girdi))
            hatali_ = Girdi.trimmed();
        QSpinBox::fixup(Girdi);
    }

private:
    // Digits only, and out of the range.
    bool disarida(const QString& Metin) const {
        // Text longer than 12 characters, empty text or anything with a sign or space inside is
        // not treated as out of range and goes to the base validator. Twelve digits always fit in
        // a qlonglong, so toLongLong cannot overflow here.
        const QString t = Metin.trimmed();
        if (t.isEmpty() || t.size() > 12 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        bool tamam = false;
        const qlonglong n = t.toLongLong(&tamam);
        return tamam && (n < minimum() || n > maximum());
    }
    mutable QString hatali_;
};

// Returns a SinirliSayi typed as QSpinBox. FormShow and KaydetClick cast it back with
// dynamic_cast, so only boxes made here get the out-of-range handling.
QSpinBox* sayi(QWidget* Ust, const char* Ad, int Enaz, int Encok) {
    auto* s = new SinirliSayi(Ust);
    s->setObjectName(QString::fromLatin1(Ad));
    s->setRange(Enaz, Encok);
    return s;
}

// An EnFazla of 0 or less leaves the line edit's own length limit.
QLineEdit* metin(QWidget* Ust, const char* Ad, int EnFazla = 0) {
    auto* e = new QLineEdit(Ust);
    e->setObjectName(QString::fromLatin1(Ad));
    if (EnFazla > 0)
        e->setMaxLength(EnFazla);
    return e;
}

QPushButton* dugme(QWidget* Ust, const char* Ad, const QString& Metin) {
    auto* b = new QPushButton(Metin, Ust);
    b->setObjectName(QString::fromLatin1(Ad));
    return b;
}

// A radio group box with its buttons in one column.
QGroupBox* radyo(QWidget* Ust, const char* Ad, const QString& Baslik, const QStringList& Ogeler, QButtonGroup*& Grup) {
    // Button ids equal their index in Ogeler, and that id is the value stored for the group.
    // Button 0 is checked at once, so Ogeler must not be empty and checkedId is not -1 before the
    // first load.
    auto* g = new QGroupBox(Baslik, Ust);
    g->setObjectName(QString::fromLatin1(Ad));
    auto* d = new QVBoxLayout(g);
    Grup = new QButtonGroup(g);
    for (int i = 0; i < Ogeler.size(); ++i) {
        auto* r = new QRadioButton(Ogeler[i], g);
        r->setObjectName(QString::fromLatin1(Ad) + QString::number(i));
        Grup->addButton(r, i);
        d->addWidget(r);
    }
    Grup->button(0)->setChecked(true);
    return g;
}

QWidget* panel(QWidget* Ust, const char* Ad) {
    auto* p = new QWidget(Ust);
    p->setObjectName(QString::fromLatin1(Ad));
    return p;
}

// Index 0 is "YOK", so a combo's index equals the camera number shown; the index is what is
// stored.
const QStringList kKameralar = {QStringLiteral("YOK"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4"), QStringLiteral("5")};
// Used for the loop and barrier combos; as with the cameras, index 0 is "YOK" and index n is id n.
const QStringList kDonguler = {QStringLiteral("YOK"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("4")};
// Stored as index 0 to 2, in this order.
const QStringList kModlar = {QStringLiteral("TETİKLİ ÇALIŞMA"), QStringLiteral("SÜREKLİ ÇALIŞMA"),
                             QStringLiteral("KAMERA TANIMAYI DURDUR")};

} // namespace

// Accepts "True" in any letter case, or "1", ignoring spaces. This lets Mantiksal keys
// ("True"/"False") and BirSifir keys ("1"/"0") both load into check boxes. Any other value,
// including empty, is false.
bool TK_OzelAyarlarF::DogruMu(const QString& Deger) {
    const QString v = Deger.trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

TK_OzelAyarlarF::TK_OzelAyarlarF(TKayitPenceresi& AnaPencere, QWidget* parent)
    : QDialog(parent), pencere_(AnaPencere), ayar_(ProgramOturumu().FsAyar) {
    setObjectName(QStringLiteral("K_OzelAyarlarF"));
    // Create: the main window's caption, the first page.
    setWindowTitle(AnaPencere.Pencere()->windowTitle());
    olustur();
    PageControl1->setCurrentIndex(0);
    // Kept in a member so SeriPortAyarla calls it only when it is set; it is given the full path
    // of the ini file.
    SeriPortDiyalogu = [this](const QString& Dosya) { return TK_SeriPortAyarF::Duzenle(Dosya, this); };
}

TK_OzelAyarlarF::~TK_OzelAyarlarF() = default;

// The order of calls is the order FormShow reads and KaydetClick writes. A non-null Grup sends an
// Indeks value to that button group instead of to a combo.
void TK_OzelAyarlarF::bagla(const QString& Anahtar, Bicim Tur, QWidget* Kontrol, QButtonGroup* Grup) {
    baglantilar_.push_back({Anahtar, Tur, Kontrol, Grup});
}

// Builds every page, binds the keys, wires the signals and sets the first visibility. It runs
// once, from the constructor, before any load.
void TK_OzelAyarlarF::olustur() {
    auto* ana = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Every page's tab shows whole: the window is as wide as its tabs.
    PageControl1->setUsesScrollButtons(false);
    ana->addWidget(PageControl1, 1);

    // --- "Plaka Tanıma Sistemi"
    TabPts = panel(PageControl1, "TabPts");
    {
        auto* d = new QVBoxLayout(TabPts);
        auto* not1 = new QLabel(QStringLiteral("Plaka tanıma sistemi ile kullanımda programın görünümü 1280 X 1024 "
                                               "çözünürlüğe göre tasarlanmıştır."),
                                TabPts);
        not1->setWordWrap(true);
        d->addWidget(not1);
        CheckBoxPtsKullan = onay(TabPts, "CheckBoxPtsKullan", QStringLiteral("Plaka tanıma sistemini kullan"));
        d->addWidget(CheckBoxPtsKullan);
        RadioGroupCihazTuru = radyo(TabPts, "RadioGroupCihazTuru", QStringLiteral("Cihaz Türü"),
                                    {QStringLiteral("Sbr Güvenlik"), QStringLiteral("Metcom")},
                                    RadioGroupCihazTuruDugmeleri);
        d->addWidget(RadioGroupCihazTuru);
        PanelKamera = panel(TabPts, "PanelKamera");
        auto* g = new QGridLayout(PanelKamera);
        g->setContentsMargins(0, 0, 0, 0);
        ComboGirisKamera1 = liste(PanelKamera, "ComboGirisKamera1", kKameralar);
        ComboGirisKamera2 = liste(PanelKamera, "ComboGirisKamera2", kKameralar);
        ComboCikisKamera = liste(PanelKamera, "ComboCikisKamera", kKameralar);
        ComboGirisMod = liste(PanelKamera, "ComboGirisMod", kModlar);
        ComboGiris2Mod = liste(PanelKamera, "ComboGiris2Mod", kModlar);
        ComboCikisMod = liste(PanelKamera, "ComboCikisMod", kModlar);
        // Row i holds the camera label, the camera combo, a mode label and the mode combo. The
        // mode labels are named LabelMod1 to LabelMod3 so that GorunurlukAyarla can find them by
        // name.
        const std::pair<const char*, QComboBox*> satirlar[] = {{"Giriş Kamera 1 ID", ComboGirisKamera1},
                                                               {"Giriş Kamera 2 ID", ComboGirisKamera2},
                                                               {"Çıkış Kamera ID", ComboCikisKamera}};
        QComboBox* modlar[] = {ComboGirisMod, ComboGiris2Mod, ComboCikisMod};
        for (int i = 0; i < 3; ++i) {
            g->addWidget(new QLabel(QString::fromUtf8(satirlar[i].first), PanelKamera), i, 0);
            g->addWidget(satirlar[i].second, i, 1);
            auto* etiket = new QLabel(QStringLiteral("Çalışma Modu"), PanelKamera);
            etiket->setObjectName(QStringLiteral("LabelMod%1").arg(i + 1));
            g->addWidget(etiket, i, 2);
            g->addWidget(modlar[i], i, 3);
        }
        g->addWidget(new QLabel(QStringLiteral("Dinleme Portu"), PanelKamera), 3, 0);
        // A port box: 1 to 65535, with anything typed outside that range refused at the save.
        EditPtsPort = sayi(PanelKamera, "EditPtsPort", 1, 65535);
        g->addWidget(EditPtsPort, 3, 1);
        CheckBoxOkunmayanPlaka =
            onay(PanelKamera, "CheckBoxOkunmayanPlaka",
                 QStringLiteral("Girişte okunamayan plakalara otomatik seri no ver. (Fişli girişi çıkış için kullanılabilir)"));
        // Spans all four columns, since the text is long.
        g->addWidget(CheckBoxOkunmayanPlaka, 4, 0, 1, 4);
        CheckBoxOtomatikOnay = onay(PanelKamera, "CheckBoxOtomatikOnay", QStringLiteral("Girişleri Otomatik Onayla"));
        g->addWidget(CheckBoxOtomatikOnay, 5, 0, 1, 2);
        PanelOnaySure = panel(PanelKamera, "PanelOnaySure");
        auto* sd = new QHBoxLayout(PanelOnaySure);
        sd->setContentsMargins(0, 0, 0, 0);
        sd->addWidget(new QLabel(QStringLiteral("Onaylama Süresi"), PanelOnaySure));
        // 0 is allowed here, unlike the port boxes.
        EditOnaySure = sayi(PanelOnaySure, "EditOnaySure", 0, 65535);
        sd->addWidget(EditOnaySure);
        sd->addWidget(new QLabel(QStringLiteral("sn"), PanelOnaySure));
        sd->addStretch();
        g->addWidget(PanelOnaySure, 5, 2, 1, 2);
        // The empty fifth column takes the spare width, so the four used columns stay packed to
        // the left.
        g->setColumnStretch(4, 1);
        d->addWidget(PanelKamera);
        d->addStretch();
    }
    PageControl1->addTab(TabPts, QStringLiteral("Plaka Tanıma Sistemi"));

    // --- "Bariyer"
    TabBariyer = panel(PageControl1, "TabBariyer");
    {
        auto* d = new QVBoxLayout(TabBariyer);
        auto* grup = new QGroupBox(QStringLiteral("Bariyer Ayarları"), TabBariyer);
        grup->setObjectName(QStringLiteral("GroupBoxBariyer"));
        auto* g = new QGridLayout(grup);
        ComboGiris1Loop = liste(grup, "ComboGiris1Loop", kDonguler);
        ComboGiris2Loop = liste(grup, "ComboGiris2Loop", kDonguler);
        ComboCikisLoop = liste(grup, "ComboCikisLoop", kDonguler);
        ComboGiris1Bariyer = liste(grup, "ComboGiris1Bariyer", kDonguler);
        ComboGiris2Bariyer = liste(grup, "ComboGiris2Bariyer", kDonguler);
        ComboCikisBariyer = liste(grup, "ComboCikisBariyer", kDonguler);
        const std::pair<const char*, QComboBox*> satirlar[] = {
            {"Giriş 1 Loop ID", ComboGiris1Loop},       {"Giriş 2 Loop ID", ComboGiris2Loop},
            {"Çıkış Loop ID", ComboCikisLoop},          {"Giriş 1 Bariyer ID", ComboGiris1Bariyer},
            {"Giriş 2 Bariyer ID", ComboGiris2Bariyer}, {"Çıkış Bariyer ID", ComboCikisBariyer}};
        for (int i = 0; i < 6; ++i) {
            // Six controls in two columns of three: row i % 3, column pair (i / 3) * 2. For i = 4
            // (Giriş 2 Bariyer ID) that is row 1, columns 2 and 3, so the loops sit left and the
            // barriers right.
            g->addWidget(new QLabel(QString::fromUtf8(satirlar[i].first), grup), i % 3, (i / 3) * 2);
            g->addWidget(satirlar[i].second, i % 3, (i / 3) * 2 + 1);
        }
        ButtonKontrolKutusuRs232 =
            dugme(grup, "ButtonKontrolKutusuRs232", QStringLiteral("Kontrol Kutusu  Rs 232 Ayarları"));
        // The button spans the two left columns of a fourth row under the combos.
        g->addWidget(ButtonKontrolKutusuRs232, 3, 0, 1, 2);
        d->addWidget(grup);
        CheckBoxGirisLoopFis =
            onay(TabBariyer, "CheckBoxGirisLoopFis",
                 QStringLiteral("Giriş Loop tan sinyal gelince giriş fişi yazdır. (Butonlu giriş)"));
        d->addWidget(CheckBoxGirisLoopFis);
        d->addStretch();
    }
    PageControl1->addTab(TabBariyer, QStringLiteral("Bariyer"));

    // --- "Özel Amaçlı Okuyucu"
    TabOzelOkuyucu = panel(PageControl1, "TabOzelOkuyucu");
    {
        auto* d = new QVBoxLayout(TabOzelOkuyucu);
        auto* aciklama = new QLabel(
            QStringLiteral("Buradaki ayarlara göre program belirli bir port üzerinden gelecek UDP mesajlarını "
                           "dinlemeye alır. Tanımlanan formatta veri alındığında duruma göre giriş ve çıkış işlemi "
                           "yaptırılabilir. Bilgi formatı \r\nCIHAZID=XXXXXXX;KARTID=YYYYYYY\r\nşeklindedir."),
            TabOzelOkuyucu);
        aciklama->setObjectName(QStringLiteral("LabelOzelOkuyucuAciklama"));
        aciklama->setWordWrap(true);
        d->addWidget(aciklama);
        CheckBoxOzelOkuyucu = onay(TabOzelOkuyucu, "CheckBoxOzelOkuyucu", QStringLiteral("Özel amaçlı okuyucu kullan"));
        d->addWidget(CheckBoxOzelOkuyucu);
        PanelOzelOkuyucu = panel(TabOzelOkuyucu, "PanelOzelOkuyucu");
        auto* f = new QFormLayout(PanelOzelOkuyucu);
        EditOzelOkuyucuPort = sayi(PanelOzelOkuyucu, "EditOzelOkuyucuPort", 1, 65535);
        EditOzelGirisId = metin(PanelOzelOkuyucu, "EditOzelGirisId");
        EditOzelCikisId = metin(PanelOzelOkuyucu, "EditOzelCikisId");
        // Port 1 to 65535, checked at the save like the plate recognition port.
        f->addRow(QStringLiteral("Dinlenecek UDP Port Numarası "), EditOzelOkuyucuPort);
        f->addRow(QStringLiteral("Giriş Cihaz ID"), EditOzelGirisId);
        f->addRow(QStringLiteral("Çıkış Cihaz ID"), EditOzelCikisId);
        d->addWidget(PanelOzelOkuyucu);
        d->addStretch();
    }
    PageControl1->addTab(TabOzelOkuyucu, QStringLiteral("Özel Amaçlı Okuyucu"));

    // --- "Bilgi Ekranları"
    TabEkranlar = panel(PageControl1, "TabEkranlar");
    {
        auto* d = new QGridLayout(TabEkranlar);
        d->addWidget(new QLabel(QStringLiteral("Bilgi ekranları için bilgisayara bağlı iki veya daha fazla monitör "
                                               "olmalıdır."),
                                TabEkranlar),
                     0, 0, 1, 2);
        auto* sol = new QVBoxLayout;
        CheckBoxMusteriEkran = onay(TabEkranlar, "CheckBoxMusteriEkran", QStringLiteral("Müşteri Bilgi Ekranı Kullan"));
        sol->addWidget(CheckBoxMusteriEkran);
        PanelMusteriEkran = panel(TabEkranlar, "PanelMusteriEkran");
        {
            auto* f = new QFormLayout(PanelMusteriEkran);
            // Monitor numbers run from 2 to 10, matching the note at the top of this page that
            // asks for a second monitor.
            EditMusteriMonitor = sayi(PanelMusteriEkran, "EditMusteriMonitor", 2, 10);
            // 0 to 10 seconds; the hint below gives 0 its meaning.
            EditMusteriSure = sayi(PanelMusteriEkran, "EditMusteriSure", 0, 10);
            f->addRow(QStringLiteral("Gösterilecek Monitör Numarası"), EditMusteriMonitor);
            f->addRow(QStringLiteral("Gösterim süresi (Saniye)"), EditMusteriSure);
            auto* ipucu = new QLabel(QStringLiteral("0: Süre sınırı yok (bir sonraki araca kadar gösterilir)"),
                                     PanelMusteriEkran);
            ipucu->setObjectName(QStringLiteral("LabelMusteriSureIpucu"));
            f->addRow(ipucu);
        }
        sol->addWidget(PanelMusteriEkran);
        CheckBoxKapasiteEkran = onay(TabEkranlar, "CheckBoxKapasiteEkran", QStringLiteral("Kapasite Ekranı Kullan"));
        sol->addWidget(CheckBoxKapasiteEkran);
        PanelKapasiteEkran = panel(TabEkranlar, "PanelKapasiteEkran");
        {
            auto* f = new QFormLayout(PanelKapasiteEkran);
            EditKapasiteMonitor = sayi(PanelKapasiteEkran, "EditKapasiteMonitor", 2, 10);
            f->addRow(QStringLiteral("Gösterilecek Monitör Numarası"), EditKapasiteMonitor);
        }
        sol->addWidget(PanelKapasiteEkran);
        sol->addStretch();
        d->addLayout(sol, 1, 0);

        auto* sag = new QVBoxLayout;
        CheckBoxLedDisplay =
            onay(TabEkranlar, "CheckBoxLedDisplay", QStringLiteral("Kapasite Ekranı Kullan (LED DISPLAY)"));
        sag->addWidget(CheckBoxLedDisplay);
        PanelLedDisplay = panel(TabEkranlar, "PanelLedDisplay");
        {
            auto* f = new QVBoxLayout(PanelLedDisplay);
            ButtonLedDisplayRs232 =
                dugme(PanelLedDisplay, "ButtonLedDisplayRs232", QStringLiteral("Led Display Rs 232 Ayarları"));
            f->addWidget(ButtonLedDisplayRs232);
        }
        sag->addWidget(PanelLedDisplay);
        CheckBoxLedMusteri =
            onay(TabEkranlar, "CheckBoxLedMusteri", QStringLiteral("Müşteri Bilgi Ekranı Kullan (LED DISPLAY)"));
        sag->addWidget(CheckBoxLedMusteri);
        PanelLedMusteri = panel(TabEkranlar, "PanelLedMusteri");
        {
            auto* f = new QFormLayout(PanelLedMusteri);
            f->addRow(new QLabel(QStringLiteral("Boştayken gösterilecek yazı (Her biri 10 karakter)"), PanelLedMusteri));
            // Each line is capped at 10 characters, as its label says.
            EditLedSatir1 = metin(PanelLedMusteri, "EditLedSatir1", 10);
            EditLedSatir2 = metin(PanelLedMusteri, "EditLedSatir2", 10);
            EditLedSatir3 = metin(PanelLedMusteri, "EditLedSatir3", 10);
            EditLedSatir4 = metin(PanelLedMusteri, "EditLedSatir4", 10);
            f->addRow(QStringLiteral("1. Satır"), EditLedSatir1);
            f->addRow(QStringLiteral("2. Satır"), EditLedSatir2);
            f->addRow(QStringLiteral("3. Satır"), EditLedSatir3);
            f->addRow(QStringLiteral("4. Satır"), EditLedSatir4);
            ButtonLedMusteriRs232 = dugme(PanelLedMusteri, "ButtonLedMusteriRs232",
                                          QStringLiteral("Led Müşteri Ekranı Rs 232 Ayarları"));
            f->addRow(ButtonLedMusteriRs232);
        }
        sag->addWidget(PanelLedMusteri);
        sag->addStretch();
        d->addLayout(sag, 1, 1);
    }
    PageControl1->addTab(TabEkranlar, QStringLiteral("Bilgi Ekranları"));

    // --- "Görünüm Ayarları"
    TabGorunum = panel(PageControl1, "TabGorunum");
    {
        auto* d = new QVBoxLayout(TabGorunum);
        CheckBoxGirisNedeniGizle =
            onay(TabGorunum, "CheckBoxGirisNedeniGizle", QStringLiteral("\"Giriş Nedeni\" Bölümünü Gizle"));
        CheckBoxUcretTuruGizle =
            onay(TabGorunum, "CheckBoxUcretTuruGizle", QStringLiteral("Ücretlendirme Şekli Bölümünü Gizle"));
        CheckBoxEkBilgilerGizle =
            onay(TabGorunum, "CheckBoxEkBilgilerGizle", QStringLiteral("\"Ek Bilgiler\" Gölümünü Gizle"));
        d->addWidget(CheckBoxGirisNedeniGizle);
        d->addWidget(CheckBoxUcretTuruGizle);
        d->addWidget(CheckBoxEkBilgilerGizle);
        d->addStretch();
    }
    PageControl1->addTab(TabGorunum, QStringLiteral("Görünüm Ayarları"));

    // --- "Fiş ve Makbuz"
    TabFis = panel(PageControl1, "TabFis");
    {
        auto* d = new QGridLayout(TabFis);
        auto* secenek = new QGroupBox(QStringLiteral("Fiş Yazdırma Seçenekleri"), TabFis);
        secenek->setObjectName(QStringLiteral("GroupBoxFisSecenek"));
        auto* sd = new QVBoxLayout(secenek);
        CheckBoxFisYaz = onay(secenek, "CheckBoxFisYaz", QStringLiteral("Fiş Yazıcısı Kullan (Girişte)"));
        CheckBoxFisYazAbone =
            onay(secenek, "CheckBoxFisYazAbone", QStringLiteral("Abonelerde Fiş Yazıcısı Kullan (Girişte)"));
        CheckBoxMakbuzYaz = onay(secenek, "CheckBoxMakbuzYaz", QStringLiteral("Makbuz Yazıcısı Kullan (Çıkışta)"));
        CheckBoxMakbuzYazAbone =
            onay(secenek, "CheckBoxMakbuzYazAbone", QStringLiteral("Abonelerde Makbuz Yazıcısı Kullan (Çıkışta)"));
        for (QCheckBox* c : {CheckBoxFisYaz, CheckBoxFisYazAbone, CheckBoxMakbuzYaz, CheckBoxMakbuzYazAbone})
            sd->addWidget(c);
        d->addWidget(secenek, 0, 0);

        // One printer group: the kind, "Ayarla", and the template panel.
        auto yaziciGrubu = [this](const char* Ad, const QString& Baslik, const char* Onek, const QString& Filtre,
                                  QGroupBox*& Tip, QButtonGroup*& TipDugmeleri, QPushButton*& Ayarla,
                                  QWidget*& Panel, QLineEdit*& Tasarim, QComboBox*& Yazici) {
            // Object names come from Onek. With "Fis" they are RadioGroupFisTipi, ButtonFisAyarla,
            // PanelFisTasarim, EditFisTasarim, ButtonGozatFis and ComboFisYazici; the widgets are
            // handed back through the reference parameters into the members.
            auto* g = new QGroupBox(Baslik, TabFis);
            g->setObjectName(QString::fromLatin1(Ad));
            auto* gd = new QHBoxLayout(g);
            // The QByteArray built here lives until the end of the call, and radyo turns the name
            // into a QString at once, so the char pointer is used only while valid.
            Tip = radyo(g, (QByteArray("RadioGroup") + Onek + "Tipi").constData(), QStringLiteral("Yazdırma Tipi"),
                        {QStringLiteral("Standart"), QStringLiteral("Barkod Yazıcısı")}, TipDugmeleri);
            gd->addWidget(Tip);
            auto* sagd = new QVBoxLayout;
            Ayarla = dugme(g, (QByteArray("Button") + Onek + "Ayarla").constData(), QStringLiteral("Ayarla"));
            sagd->addWidget(Ayarla);
            Panel = panel(g, (QByteArray("Panel") + Onek + "Tasarim").constData());
            auto* pf = new QFormLayout(Panel);
            pf->setContentsMargins(0, 0, 0, 0);
            auto* dosya = new QHBoxLayout;
            Tasarim = metin(Panel, (QByteArray("Edit") + Onek + "Tasarim").constData());
            auto* gozat = new QToolButton(Panel);
            gozat->setObjectName(QStringLiteral("ButtonGozat") + QString::fromLatin1(Onek));
            gozat->setText(QStringLiteral("..."));
            dosya->addWidget(Tasarim, 1);
            dosya->addWidget(gozat);
            pf->addRow(QStringLiteral("Rapor Dosyası"), dosya);
            // Starts empty; eventFilter fills it from the system's printers when it gets the
            // focus.
            Yazici = liste(Panel, (QByteArray("Combo") + Onek + "Yazici").constData(), {});
            // Editable, so a printer name that is not in the current list can still be kept and
            // saved.
            Yazici->setEditable(true);
            Yazici->installEventFilter(this);
            pf->addRow(QStringLiteral("Kullanılacak Yazıcı"), Yazici);
            sagd->addWidget(Panel);
            sagd->addStretch();
            gd->addLayout(sagd, 1);
            // The click handler outlives this call, so it captures the line edit pointer itself
            // rather than the reference parameter.
            QLineEdit* hedef = Tasarim;
            connect(gozat, &QToolButton::clicked, this, [this, hedef, Filtre] {
                // The dialog opens at the current text. A cancelled dialog returns an empty name,
                // which leaves the text unchanged.
                const QString f = QFileDialog::getOpenFileName(this, QString(), hedef->text(), Filtre);
                if (!f.isEmpty())
                    hedef->setText(f);
            });
            return g;
        };
        // The filters as the file dialog writes them ("Ad (*.x)" entries
        // separated by ";;").
        d->addWidget(yaziciGrubu("GroupBoxFisYazici", QStringLiteral("Fiş Yazıcısı"), "Fis",
                                 QStringLiteral("Standart Tasarım (*.mlf);;Prn Tasarım (*.prn)"), RadioGroupFisTipi,
                                 RadioGroupFisTipiDugmeleri, ButtonFisAyarla, PanelFisTasarim, EditFisTasarim,
                                 ComboFisYazici),
                     0, 1);
        d->addWidget(yaziciGrubu("GroupBoxMakbuzYazici", QStringLiteral("Makbuz Yazıcısı"), "Makbuz",
                                 QStringLiteral("Prn Tasarım (*.prn)"), RadioGroupMakbuzTipi,
                                 RadioGroupMakbuzTipiDugmeleri, ButtonMakbuzAyarla, PanelMakbuzTasarim,
                                 EditMakbuzTasarim, ComboMakbuzYazici),
                     1, 1);
        auto* abone = new QGroupBox(QStringLiteral("Abonelik Uzatma Makbuz Yazıcısı"), TabFis);
        abone->setObjectName(QStringLiteral("GroupBoxAboneMakbuz"));
        auto* ad = new QHBoxLayout(abone);
        ButtonAboneMakbuzAyarla = dugme(abone, "ButtonAboneMakbuzAyarla", QStringLiteral("Ayarla"));
        ad->addWidget(ButtonAboneMakbuzAyarla);
        ad->addStretch();
        d->addWidget(abone, 1, 0);
        // The stretch on the third row keeps the groups at the top of the page.
        d->setRowStretch(2, 1);
    }
    PageControl1->addTab(TabFis, QStringLiteral("Fiş ve Makbuz"));

    // --- The foot
    auto* alt = new QHBoxLayout;
    alt->addStretch();
    ButtonKaydet = dugme(this, "ButtonKaydet", QStringLiteral("Kaydet"));
    ButtonVazgec = dugme(this, "ButtonVazgec", QStringLiteral("Vazgeç"));
    // With autoDefault off, Enter in a field presses neither Kaydet nor Vazgeç.
    ButtonKaydet->setAutoDefault(false);
    ButtonVazgec->setAutoDefault(false);
    alt->addWidget(ButtonKaydet);
    alt->addWidget(ButtonVazgec);
    ana->addLayout(alt);

    // The keys this form edits, in the store's order.
    using B = Bicim;
    // Each format fixes the control type that FormShow and KaydetClick cast to. Mantiksal and
    // BirSifir need a QCheckBox, Indeks a QComboBox or a button group, Sayi a box from sayi, and
    // Metin a QComboBox or a QLineEdit. A binding that breaks this pairing is cast wrongly.
    bagla(QStringLiteral("PTSKULLAN"), B::Mantiksal, CheckBoxPtsKullan);
    bagla(QStringLiteral("PTSGIRISKAMERAID"), B::Indeks, ComboGirisKamera1);
    bagla(QStringLiteral("PTSGIRISKAMERA2ID"), B::Indeks, ComboGirisKamera2);
    bagla(QStringLiteral("PTSCIKISKAMERAID"), B::Indeks, ComboCikisKamera);
    bagla(QStringLiteral("PTSPORT"), B::Sayi, EditPtsPort);
    bagla(QStringLiteral("PTSGIRISMOD"), B::Indeks, ComboGirisMod);
    bagla(QStringLiteral("PTSGIRIS2MOD"), B::Indeks, ComboGiris2Mod);
    bagla(QStringLiteral("PTSCIKISMOD"), B::Indeks, ComboCikisMod);
    bagla(QStringLiteral("PTSOKUNMAYANPLAKASERINOVER"), B::Mantiksal, CheckBoxOkunmayanPlaka);
    bagla(QStringLiteral("PTSGIRISLOOPID"), B::Indeks, ComboGiris1Loop);
    bagla(QStringLiteral("PTSGIRIS2LOOPID"), B::Indeks, ComboGiris2Loop);
    bagla(QStringLiteral("PTSCIKISLOOPID"), B::Indeks, ComboCikisLoop);
    bagla(QStringLiteral("PTSGIRISBARIYERID"), B::Indeks, ComboGiris1Bariyer);
    bagla(QStringLiteral("PTSGIRIS2BARIYERID"), B::Indeks, ComboGiris2Bariyer);
    bagla(QStringLiteral("PTSCIKISBARIYERID"), B::Indeks, ComboCikisBariyer);
    bagla(QStringLiteral("MUSTERIEKRANKULLAN"), B::BirSifir, CheckBoxMusteriEkran);
    bagla(QStringLiteral("KAPASITEEKRANKULLAN"), B::BirSifir, CheckBoxKapasiteEkran);
    bagla(QStringLiteral("MUSTERIEKRANMONITOR"), B::Sayi, EditMusteriMonitor);
    bagla(QStringLiteral("KAPASITEEKRANMONITOR"), B::Sayi, EditKapasiteMonitor);
    bagla(QStringLiteral("GORUNUM_UCRETTURUBOLUMUNUGIZLE"), B::Mantiksal, CheckBoxUcretTuruGizle);
    bagla(QStringLiteral("GORUNUM_GIRISNEDENIBOLUMUNUGIZLE"), B::Mantiksal, CheckBoxGirisNedeniGizle);
    bagla(QStringLiteral("GORUNUM_EKBILGILERBOLUMUNUGIZLE"), B::Mantiksal, CheckBoxEkBilgilerGizle);
    bagla(QStringLiteral("LEDDISPLAYKULLAN"), B::Mantiksal, CheckBoxLedDisplay);
    bagla(QStringLiteral("FISYAZ"), B::Mantiksal, CheckBoxFisYaz);
    bagla(QStringLiteral("FISYAZABONE"), B::Mantiksal, CheckBoxFisYazAbone);
    bagla(QStringLiteral("MAKBUZYAZ"), B::Mantiksal, CheckBoxMakbuzYaz);
    bagla(QStringLiteral("MAKBUZYAZABONE"), B::Mantiksal, CheckBoxMakbuzYazAbone);
    // The group box is passed as the control and its button group as Grup, so the checked id is
    // what is read and written.
    bagla(QStringLiteral("FISYAZTIP"), B::Indeks, RadioGroupFisTipi, RadioGroupFisTipiDugmeleri);
    bagla(QStringLiteral("FISTASARIM"), B::Metin, EditFisTasarim);
    bagla(QStringLiteral("FISYAZICI"), B::Metin, ComboFisYazici);
    bagla(QStringLiteral("MAKBUZYAZTIP"), B::Indeks, RadioGroupMakbuzTipi, RadioGroupMakbuzTipiDugmeleri);
    bagla(QStringLiteral("MAKBUZTASARIM"), B::Metin, EditMakbuzTasarim);
    bagla(QStringLiteral("MAKBUZYAZICI"), B::Metin, ComboMakbuzYazici);
    bagla(QStringLiteral("LEDMUSTERIEKRANKULLAN"), B::BirSifir, CheckBoxLedMusteri);
    bagla(QStringLiteral("MUSTERILEDDISPLAY1"), B::Metin, EditLedSatir1);
    bagla(QStringLiteral("MUSTERILEDDISPLAY2"), B::Metin, EditLedSatir2);
    bagla(QStringLiteral("MUSTERILEDDISPLAY3"), B::Metin, EditLedSatir3);
    bagla(QStringLiteral("MUSTERILEDDISPLAY4"), B::Metin, EditLedSatir4);
    bagla(QStringLiteral("GIRISLOOPFISYAZDIR"), B::BirSifir, CheckBoxGirisLoopFis);
    bagla(QStringLiteral("OZELOKUYUCUKULLAN"), B::Mantiksal, CheckBoxOzelOkuyucu);
    bagla(QStringLiteral("OZELOKUYUCUPORT"), B::Sayi, EditOzelOkuyucuPort);
    bagla(QStringLiteral("OZELOKUYUGIRISID"), B::Metin, EditOzelGirisId);
    bagla(QStringLiteral("OZELOKUYUCIKISID"), B::Metin, EditOzelCikisId);
    bagla(QStringLiteral("PTSGIRISOTOMATIKONAY"), B::Mantiksal, CheckBoxOtomatikOnay);
    bagla(QStringLiteral("PTSGIRISOTOMATIKONAYSURE"), B::Sayi, EditOnaySure);
    bagla(QStringLiteral("MUSTERIMONGOSTERSURE"), B::Sayi, EditMusteriSure);
    bagla(QStringLiteral("PTSTIP"), B::Indeks, RadioGroupCihazTuru, RadioGroupCihazTuruDugmeleri);

    // Visibility follows the boxes and groups.
    auto gorunurluk = [this] { GorunurlukAyarla(); };
    for (QCheckBox* c : {CheckBoxPtsKullan, CheckBoxOtomatikOnay, CheckBoxOzelOkuyucu, CheckBoxMusteriEkran,
                         CheckBoxKapasiteEkran, CheckBoxLedDisplay, CheckBoxLedMusteri})
        connect(c, &QCheckBox::toggled, this, gorunurluk);
    // idToggled fires for the button turned off as well as the one turned on, so one change
    // recomputes visibility twice; GorunurlukAyarla only sets states, so the repeat does no harm.
    for (QButtonGroup* g : {RadioGroupCihazTuruDugmeleri, RadioGroupFisTipiDugmeleri, RadioGroupMakbuzTipiDugmeleri})
        connect(g, &QButtonGroup::idToggled, this, gorunurluk);

    // Wraps a handler so each click runs it through runGuarded.
    auto guvenli = [this](std::function<void()> Is) {
        return [Is = std::move(Is)] { ui::runGuarded(Is); };
    };
    connect(ButtonKaydet, &QPushButton::clicked, this, guvenli([this] { KaydetClick(); }));
    connect(ButtonVazgec, &QPushButton::clicked, this, &QDialog::reject);
    // Each serial-port button edits its own ini file in the program folder.
    connect(ButtonKontrolKutusuRs232, &QPushButton::clicked, this,
            guvenli([this] { SeriPortAyarla(QStringLiteral("ptscomport.ini")); }));
    connect(ButtonLedDisplayRs232, &QPushButton::clicked, this,
            guvenli([this] { SeriPortAyarla(QStringLiteral("leddisplaycomport.ini")); }));
    connect(ButtonLedMusteriRs232, &QPushButton::clicked, this,
            guvenli([this] { SeriPortAyarla(QStringLiteral("musterileddisplaycomport.ini")); }));
    // Each document button passes its settings ini and the default design file that goes with it.
    connect(ButtonFisAyarla, &QPushButton::clicked, this,
            guvenli([this] { BelgeAyarla(QStringLiteral("fisayar.ini"), QStringLiteral("fis.mlf")); }));
    connect(ButtonMakbuzAyarla, &QPushButton::clicked, this,
            guvenli([this] { BelgeAyarla(QStringLiteral("makbuzayar.ini"), QStringLiteral("makbuz.mlf")); }));
    connect(ButtonAboneMakbuzAyarla, &QPushButton::clicked, this, guvenli([this] {
                BelgeAyarla(QStringLiteral("abonemakbuzayar.ini"), QStringLiteral("abonemakbuz.mlf"));
            }));
    // Sets visibility for the defaults before the first load, since no toggled has fired yet.
    GorunurlukAyarla();
}

void TK_OzelAyarlarF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormShow(); });
}

// The filter is installed only on the two printer combos; every event still goes on to the base
// filter.
bool TK_OzelAyarlarF::eventFilter(QObject* o, QEvent* e) {
    // A printer combo lists the system's printers each time it gets the
    // focus.
    if (e->type() == QEvent::FocusIn && (o == ComboFisYazici || o == ComboMakbuzYazici))
        yaziciListesi(static_cast<QComboBox*>(o));
    return QDialog::eventFilter(o, e);
}

void TK_OzelAyarlarF::yaziciListesi(QComboBox* Combo) {
    // The typed or chosen name is kept across the refill, even when it is not among the printers
    // listed.
    const QString secili = Combo->currentText();
    // Signals are blocked for this scope, so clearing and refilling do not report a change of the
    // current item.
    const QSignalBlocker kilit(Combo);
    Combo->clear();
    Combo->addItems(rapor::Yazicilar::liste());
    Combo->setEditText(secili);
}

// Runs on every show, so reopening the dialog reloads the store and drops unsaved edits.
void TK_OzelAyarlarF::FormShow() {
    for (const Baglanti& b : baglantilar_) {
        const QString d = ayar_.ReadValue(b.Anahtar);
        switch (b.Tur) {
        case Bicim::Mantiksal:
        case Bicim::BirSifir:
            static_cast<QCheckBox*>(b.Kontrol)->setChecked(DogruMu(d));
            break;
        case Bicim::Indeks: {
            // A value that is not a number reads as 0.
            const int i = d.trimmed().toInt();
            if (b.Grup) {
                // An id with no button leaves the group's check as it was: button 0 on the first
                // load, or the earlier choice after that.
                if (QAbstractButton* r = b.Grup->button(i))
                    r->setChecked(true);
            } else {
                auto* c = static_cast<QComboBox*>(b.Kontrol);
                // An index outside the list shows item 0. A PTSGIRISKAMERAID of "7" shows "YOK"
                // and is saved as 0 at the next Kaydet.
                c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0);
            }
            break;
        }
        case Bicim::Sayi: {
            auto* s = static_cast<QSpinBox*>(b.Kontrol);
            bool ok = false;
            const int n = d.trimmed().toInt(&ok);
            // A non-number shows the box's minimum. A number outside the range is clamped by
            // setValue: a PTSPORT of 70000 shows 65535.
            s->setValue(ok ? n : s->minimum());
            // a number out of range in the file is named at the save too,
            // rather than saved as the nearest one the box holds
            if (auto* ss = dynamic_cast<SinirliSayi*>(s); ss && ok && (n < s->minimum() || n > s->maximum()))
                ss->Reddet(d.trimmed());
            break;
        }
        case Bicim::Metin:
            // An editable printer combo shows the stored name even when the name is not in its
            // list.
            if (auto* c = qobject_cast<QComboBox*>(b.Kontrol))
                c->setEditText(d);
            else
                static_cast<QLineEdit*>(b.Kontrol)->setText(d);
            break;
        }
    }
    // Setting a box or button to the state it already had emits no signal, so visibility is
    // recomputed once after every control is loaded.
    GorunurlukAyarla();
}

void TK_OzelAyarlarF::GorunurlukAyarla() {
    // The camera panel and the device type group show only while plate recognition is on.
    const bool pts = CheckBoxPtsKullan->isChecked();
    PanelKamera->setVisible(pts);
    RadioGroupCihazTuru->setVisible(pts);
    // Any choice other than id 1 (Metcom), including no choice, counts as Sbr Güvenlik. With
    // Metcom, the mode combos and labels, the barrier tab and the LED customer screen's serial
    // button are hidden.
    const bool sbr = RadioGroupCihazTuruDugmeleri->checkedId() != 1;
    for (QWidget* w : {static_cast<QWidget*>(ComboGirisMod), static_cast<QWidget*>(ComboGiris2Mod),
                       static_cast<QWidget*>(ComboCikisMod)})
        w->setVisible(sbr);
    for (int i = 1; i <= 3; ++i)
        if (auto* l = findChild<QLabel*>(QStringLiteral("LabelMod%1").arg(i)))
            l->setVisible(sbr);
    PageControl1->setTabVisible(PageControl1->indexOf(TabBariyer), sbr);
    ButtonLedMusteriRs232->setVisible(sbr);
    PanelOnaySure->setVisible(CheckBoxOtomatikOnay->isChecked());
    PanelOzelOkuyucu->setVisible(CheckBoxOzelOkuyucu->isChecked());
    PanelMusteriEkran->setVisible(CheckBoxMusteriEkran->isChecked());
    PanelKapasiteEkran->setVisible(CheckBoxKapasiteEkran->isChecked());
    PanelLedDisplay->setVisible(CheckBoxLedDisplay->isChecked());
    PanelLedMusteri->setVisible(CheckBoxLedMusteri->isChecked());
    // Id 1 is "Barkod Yazıcısı". It shows the design file and printer panel and hides Ayarla;
    // "Standart" does the reverse.
    const bool fisBarkod = RadioGroupFisTipiDugmeleri->checkedId() == 1;
    PanelFisTasarim->setVisible(fisBarkod);
    ButtonFisAyarla->setVisible(!fisBarkod);
    const bool makbuzBarkod = RadioGroupMakbuzTipiDugmeleri->checkedId() == 1;
    PanelMakbuzTasarim->setVisible(makbuzBarkod);
    ButtonMakbuzAyarla->setVisible(!makbuzBarkod);
}

// Validates the numbers, writes every bound key in list order, saves once, has the main window
// reapply its devices, and accepts.
void TK_OzelAyarlarF::KaydetClick() {
    // A number typed outside its box's range is named, and nothing is saved.
    for (const Baglanti& b : baglantilar_) {
        // Only Sayi bindings whose box came from sayi are checked; Gecersiz holds the text either
        // still in the box or refused earlier.
        const auto* s = b.Tur == Bicim::Sayi ? dynamic_cast<const SinirliSayi*>(b.Kontrol) : nullptr;
        if (!s || s->Gecersiz().isEmpty())
            continue;
        const QString mesaj = QStringLiteral("Girilen %1 değeri geçerli değil.\r\nBu alana %2 ile %3 arasında bir sayı "
                                             "giriniz.")
                                  .arg(s->Gecersiz())
                                  .arg(s->minimum())
                                  .arg(s->maximum());
        // the page that holds the box comes to the front
        for (QWidget* w = b.Kontrol; w && w->parentWidget(); w = w->parentWidget())
            if (auto* sayfalar = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget());
                sayfalar && sayfalar->indexOf(w) >= 0)
                sayfalar->setCurrentWidget(w);
        KosulluHata(true, mesaj, MesajTipi, b.Kontrol);
    }
    // Values are taken from the controls as they stand. Hidden panels and the hidden barrier tab
    // are written too, so no key is dropped.
    for (const Baglanti& b : baglantilar_) {
        QString d;
        switch (b.Tur) {
        case Bicim::Mantiksal:
            d = static_cast<QCheckBox*>(b.Kontrol)->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case Bicim::BirSifir:
            d = static_cast<QCheckBox*>(b.Kontrol)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Bicim::Indeks:
            // -1, for no radio checked or no combo item, is written as 0.
            d = QString::number(b.Grup ? std::max(0, b.Grup->checkedId())
                                       : std::max(0, static_cast<QComboBox*>(b.Kontrol)->currentIndex()));
            break;
        case Bicim::Sayi:
            // value() is the last valid number. After the check above, no typed out-of-range text
            // remains.
            d = QString::number(static_cast<QSpinBox*>(b.Kontrol)->value());
            break;
        case Bicim::Metin:
            if (auto* c = qobject_cast<QComboBox*>(b.Kontrol))
                d = c->currentText();
            else
                d = static_cast<QLineEdit*>(b.Kontrol)->text();
            break;
        }
        ayar_.WriteValue(b.Anahtar, d);
    }
    // A single SaveValues after all writes; the main window's calls below come after it.
    ayar_.SaveValues();
    // The devices and displays follow at once; each reports its own failure
    // and the others are still set up.
    TKayitPenceresi& a = pencere_;
    ui::runGuarded([&a] { a.PtsAyarla(); });
    ui::runGuarded([&a] { a.PtsComAc(); });
    ui::runGuarded([&a] { a.KapasiteLedAc(); });
    ui::runGuarded([&a] { a.MusteriLedAc(); });
    ui::runGuarded([&a] { a.EkranlariAc(); });
    ui::runGuarded([&a] { a.GorunumAyarla(); });
    ui::runGuarded([&a] { a.OzelOkuyucuAc(); });
    // The dialog closes only after every device call above has run, whether or not it failed.
    accept();
}

void TK_OzelAyarlarF::SeriPortAyarla(const QString& DosyaAdi) {
    // The file is looked up in the program folder, such as ProgramKlasoru() followed by
    // "ptscomport.ini".
    if (SeriPortDiyalogu)
        SeriPortDiyalogu(ProgramKlasoru() + DosyaAdi);
}

void TK_OzelAyarlarF::BelgeAyarla(const QString& AyarDosyasi, const QString& VarsayilanDizayn) {
    // Does nothing when the main window has no AyarlariniGoster hook. Otherwise it passes the ini
    // from IniDizini and the default design from DefDizaynDizini.
    if (pencere_.RaporKancalari().AyarlariniGoster)
        pencere_.RaporKancalari().AyarlariniGoster(IniDizini() + AyarDosyasi, DefDizaynDizini() + VarsayilanDizayn);
}
