/*
 * Program settings dialog: a tree of six page titles on the left picks pages of a stacked widget.
 * Most controls are bound to fields of the shared data set Ayar_Ds, either as data-aware edits or
 * through the alanbag helpers. The station-only values (auto-close, autorun, backups and capacity
 * colours) live in the session store FsAyar instead. An observer on Ayar_Ds and TarifeUcret_DS
 * re-runs durumlariAyarla, so panel visibility and the Kaydet/Vazgeç buttons follow the data
 * state. The first show loads everything through FormShow, and every close goes through FormClose,
 * which settles pending edits and then writes and saves the station keys.
 */
#include "records/settings/K_PrgAyarU.h"

#include "components/AlanBaglari.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvDBCustomEdit.h"
#include "components/MvDBTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/DisProgramlarU.h"
#include "data/Genel.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "records/KayitPenceresiU.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/SilentAbort.h"
#include "records/settings/VeritabaniTemizle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

TK_PrgAyarF* K_PrgAyarF = nullptr;

namespace {

// Page titles in stack order: sayfa(i) adds page i as the stack's i-th widget and stores i in the
// tree item, and SayfaSec finds a page by this exact text, so the titles must stay unique.
const char* const kSayfalar[] = {"Genel Ayarlar", "Parasal Ayarlar", "Ücretlendirme",
                                 "Yedekleme",     "Fiş Ayarları",    "Uyarılar"};

// Every method reaches the data module through here, so a form created without D_Genel fails with
// a logic_error during construction instead of dereferencing a null pointer.
TD_Genel& vm() {
    if (!D_Genel)
        throw std::logic_error("the program settings need the data module");
    return *D_Genel;
}

// Stored Boolean form for the FsAyar keys written in this file (OTOYEDEK, AUTORUN,
// PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT).
QString mantik(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// Observer added to both Ayar_Ds and TarifeUcret_DS. Any state change (for example edit back to
// browse after post or cancel) or a reset re-applies panel visibility and the enabling of Kaydet
// and Vazgeç.
struct TK_PrgAyarF::Gozlemci : db::DataSetObserver {
    explicit Gozlemci(TK_PrgAyarF& f) : form(f) {}
    void stateChanged(db::DataSetState) override { form.durumlariAyarla(); }
    void dataSetReset() override { form.durumlariAyarla(); }
    TK_PrgAyarF& form;
};

// Controls are built first, because olustur needs the data module. Then the default question,
// colour and backup hooks are installed, which the handlers call instead of opening dialogs
// themselves. Last, the form is registered with the data module as an open card named
// "TK_PrgAyarF".
TK_PrgAyarF::TK_PrgAyarF(TKayitPenceresi& AnaPencere, QWidget* parent) : QDialog(parent), pencere_(AnaPencere) {
    setObjectName(QStringLiteral("K_PrgAyarF"));
    setWindowTitle(QStringLiteral("Program Ayarları"));
    olustur();
    // A cancelled input dialog yields nullopt. An empty text confirmed with OK comes back as an
    // empty string, and the caller then rejects it as a number.
    GirdiSor = [this](const QString& Baslik, const QString& Soru, const QString& Deger) -> std::optional<QString> {
        bool ok = false;
        const QString s = QInputDialog::getText(this, Baslik, Soru, QLineEdit::Normal, Deger, &ok);
        return ok ? std::optional<QString>(s) : std::nullopt;
    };
    RenkSor = [this](const QColor& Ilk) { return QColorDialog::getColor(Ilk, this); };
    // Backup before clearing is delegated to the main window's backup command.
    // DatabaseTemizleClick calls it only when this hook is set.
    YedekAl = [this] { pencere_.YedeklemeClick(); };
    TAcikKart kart;
    kart.Form = this;
    // Lets the data module reach the control of a field by name, and jump back to the first page.
    kart.AlanKontrolu = [this](const QString& Alan) { return AlanKontrolu(Alan); };
    kart.IlkSayfayaGec = [this] { SayfaSec(QString::fromUtf8(kSayfalar[0])); };
    vm().KartAc(QStringLiteral("TK_PrgAyarF"), std::move(kart));
}

// The observer is taken off both data sets before the members are destroyed, so no later state
// change calls into a dead form. If D_Genel is already gone, there is nothing left to detach from.
TK_PrgAyarF::~TK_PrgAyarF() {
    if (D_Genel) {
        D_Genel->Ayar_Ds.removeObserver(gozlemci_.get());
        D_Genel->TarifeUcret_DS.removeObserver(gozlemci_.get());
        D_Genel->KartKapat(QStringLiteral("TK_PrgAyarF"));
    }
}

// The lookup upper-cases the name because keys are stored as the upper-case field names given in
// olustur. For example, "parkadi" finds the PARKADI edit, and an unknown name gives nullptr.
QWidget* TK_PrgAyarF::AlanKontrolu(const QString& Alan) const {
    const auto i = alanlar_.find(Alan.toUpper());
    return i == alanlar_.end() ? nullptr : i->second;
}

// Builds a header, a tool bar, and the tree beside the stack. The helper lambdas each create one
// control for a field of Ayar_Ds and record it in alanlar_ under that field name for AlanKontrolu.
void TK_PrgAyarF::olustur() {
    TD_Genel& v = vm();
    db::DataSet& a = v.Ayar_Ds;
    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(0, 0, 0, 0);
    ana->setSpacing(2);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Program Ayarları"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(MVFormHeader1);

    auto* cubuk = new QHBoxLayout;
    cubuk->setContentsMargins(4, 0, 4, 0);
    // Tool buttons take no focus, so a click leaves focus on the control being edited.
    auto arac = [this, cubuk](const char* Ad, const QString& Metin) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Ad));
        b->setText(Metin);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::NoFocus);
        cubuk->addWidget(b);
        return b;
    };
    ToolButtonKaydet = arac("ToolButtonKaydet", QStringLiteral("Kaydet"));
    ToolButtonVazgec = arac("ToolButtonVazgec", QStringLiteral("Vazgeç"));
    ToolButtonTarife = arac("ToolButtonTarife", QStringLiteral("Tarife Ayarları"));
    ToolButtonDatabaseTemizle = arac("ToolButtonDatabaseTemizle", QStringLiteral("Database Temizleme"));
    cubuk->addStretch();
    ToolButtonKapat = arac("ToolButtonKapat", QStringLiteral("Kapat"));
    ana->addLayout(cubuk);

    auto* govde = new QHBoxLayout;
    govde->setContentsMargins(4, 0, 4, 4);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(170);
    Sayfalar = new QStackedWidget(this);
    Sayfalar->setObjectName(QStringLiteral("PageControl1"));
    govde->addWidget(TreeView1);
    govde->addWidget(Sayfalar, 1);
    ana->addLayout(govde, 1);

    // Must be called with 0..5 in order, so that the stack index and the index stored in the tree
    // item's UserRole agree.
    auto sayfa = [this](int i) {
        auto* w = new QWidget(Sayfalar);
        w->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        Sayfalar->addWidget(w);
        auto* d = new QTreeWidgetItem(TreeView1, {QString::fromUtf8(kSayfalar[i])});
        d->setData(0, Qt::UserRole, i);
        return w;
    };
    // Data-aware line edit tied straight to the data set and field, not through alanbag.
    auto edit = [this, &a](QWidget* Ust, const char* Alan) {
        auto* e = new TMvDBCustomEdit(Ust);
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(Alan));
        e->SetDataSource(&a);
        e->SetDataField(QString::fromLatin1(Alan));
        alanlar_[QString::fromLatin1(Alan)] = e;
        return e;
    };
    auto onay = [this, &a](QWidget* Ust, const char* Alan, const QString& Metin) {
        auto* c = new QCheckBox(Metin, Ust);
        c->setObjectName(QStringLiteral("DBCheck") + QLatin1String(Alan));
        alanbag::Onay(c, a, QString::fromLatin1(Alan));
        alanlar_[QString::fromLatin1(Alan)] = c;
        return c;
    };
    // The spin box range is 0..Encok. For example, KAPASITE allows up to 1000000 and
    // GIRISBEKLEMESURESI up to 86400 seconds (one day).
    auto sayi = [this, &a](QWidget* Ust, const char* Alan, int Encok) {
        auto* s = new QSpinBox(Ust);
        s->setObjectName(QStringLiteral("DBSpin") + QLatin1String(Alan));
        s->setRange(0, Encok);
        alanbag::Sayi(s, a, QString::fromLatin1(Alan));
        alanlar_[QString::fromLatin1(Alan)] = s;
        return s;
    };
    // Combo bound through alanbag::Secenek with the item texts and a list of values, one per item.
    auto secenek = [this, &a](QWidget* Ust, const char* Alan, const QStringList& Ogeler, const QStringList& Degerler) {
        auto* c = new QComboBox(Ust);
        c->setObjectName(QStringLiteral("DBCombo") + QLatin1String(Alan));
        c->addItems(Ogeler);
        alanbag::Secenek(c, a, QString::fromLatin1(Alan), Degerler);
        alanlar_[QString::fromLatin1(Alan)] = c;
        return c;
    };

    // --- "Genel Ayarlar"
    {
        QWidget* s = sayfa(0);
        auto* d = new QVBoxLayout(s);
        auto* f = new QFormLayout;
        f->addRow(QStringLiteral("Park Adı"), edit(s, "PARKADI"));
        f->addRow(QStringLiteral("Yetkilisi"), edit(s, "YETKILI"));
        f->addRow(QStringLiteral("Telefon"), edit(s, "TEL"));
        f->addRow(QStringLiteral("Fax"), edit(s, "FAX"));
        auto* adres = new QPlainTextEdit(s);
        adres->setObjectName(QStringLiteral("DBMemoADRES"));
        adres->setMaximumHeight(70);
        alanbag::Memo(adres, a, QStringLiteral("ADRES"), 200);
        alanlar_[QStringLiteral("ADRES")] = adres;
        f->addRow(QStringLiteral("Adresi"), adres);
        f->addRow(QStringLiteral("Kapasite"), sayi(s, "KAPASITE", 1000000));
        d->addLayout(f);
        d->addWidget(onay(s, "PLAKAKONTROL",
                          QStringLiteral("Girilen plaka numaralarını Türkiye plakalarına göre karşılaştır")));
        d->addWidget(onay(s, "SIFIRSIL", QStringLiteral("Tutarı \"0\" olan işlemleri veritabanına kaydetme")));
        // Not bound to the data set: these two are station values in FsAyar, loaded in FormShow
        // and VazgecClick and written only in FormClose.
        CheckBoxParktakiKapat = new QCheckBox(
            QStringLiteral("Parktaki araçlar ekranından yapılan her işlemden sonra pencereyi otomatik kapat ve ana "
                           "ekrana dön"),
            s);
        CheckBoxParktakiKapat->setObjectName(QStringLiteral("CheckBoxParktakiKapat"));
        CheckBoxOtomatikBaslat = new QCheckBox(QStringLiteral("Bilgisayar açıldığında programı otomatik başlat"), s);
        CheckBoxOtomatikBaslat->setObjectName(QStringLiteral("CheckBoxOtomatikBaslat"));
        d->addWidget(CheckBoxParktakiKapat);
        d->addWidget(CheckBoxOtomatikBaslat);
        auto* kap = new QGroupBox(QStringLiteral("Kapasite Göstergesi"), s);
        kap->setObjectName(QStringLiteral("GroupBoxKapasite"));
        auto* kd = new QHBoxLayout(kap);
        // Each colour swatch is a flat fixed-size button, and a click hands it to RenkSecClick.
        auto kutu = [this, kap, kd](const char* Ad, const QString& Metin) {
            kd->addWidget(new QLabel(Metin, kap));
            auto* b = new QPushButton(kap);
            b->setObjectName(QString::fromLatin1(Ad));
            b->setFixedSize(48, 22);
            b->setAutoDefault(false);
            kd->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, b] { ui::runGuarded([this, b] { RenkSecClick(b); }); });
            return b;
        };
        ShapeBos = kutu("ShapeBos", QStringLiteral("Boş"));
        ShapeDolu = kutu("ShapeDolu", QStringLiteral("Dolu"));
        ShapeYazi = kutu("ShapeYazi", QStringLiteral("Yazı"));
        kd->addStretch();
        d->addWidget(kap);
        d->addStretch();
        // Ticking either station box starts editing Ayar_Ds (see istasyonDegeriYuklendi), so
        // Kaydet and the closing question react to it.
        for (QCheckBox* c : {CheckBoxParktakiKapat, CheckBoxOtomatikBaslat})
            connect(c, &QCheckBox::toggled, this, [this] { istasyonDegeriYuklendi(); });
    }

    // --- "Parasal Ayarlar"
    {
        QWidget* s = sayfa(1);
        auto* d = new QVBoxLayout(s);
        auto* f = new QGridLayout;
        f->addWidget(new QLabel(QStringLiteral("Para Biriminiz"), s), 0, 0);
        f->addWidget(edit(s, "PARABIRIMI"), 0, 1);
        f->addWidget(new QLabel(QStringLiteral("Simgesi"), s), 0, 2);
        f->addWidget(edit(s, "PARASIMGE"), 0, 3);
        f->addWidget(new QLabel(QStringLiteral("Kucuk Biriminiz"), s), 1, 0);
        f->addWidget(edit(s, "PARAKUCUKBIRIM"), 1, 1);
        f->addWidget(new QLabel(QStringLiteral("Simgesi"), s), 1, 2);
        f->addWidget(edit(s, "PARAKUCUKSIMGE"), 1, 3);
        f->addWidget(new QLabel(QStringLiteral(" Virgulden Sonraki Basamak Sayisi "), s), 2, 0);
        // Item i is paired with value "i": "2 Basamak" goes with "2".
        f->addWidget(secenek(s, "HASSASIYET",
                             {QStringLiteral("Yok"), QStringLiteral("1 Basamak"), QStringLiteral("2 Basamak"),
                              QStringLiteral("3 Basamak"), QStringLiteral("4 Basamak"), QStringLiteral("5 Basamak")},
                             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5")}),
                     2, 1);
        f->addWidget(new QLabel(QStringLiteral("Oran"), s), 3, 0);
        // "1/10" goes with "0", "1/100" with "1", and so on up to "1/10000" with "3".
        f->addWidget(secenek(s, "PARAORAN",
                             {QStringLiteral("1/10"), QStringLiteral("1/100"), QStringLiteral("1/1000"),
                              QStringLiteral("1/10000")},
                             {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
                     3, 1);
        d->addLayout(f);
        d->addStretch();
    }

    // --- "Ücretlendirme"
    {
        QWidget* s = sayfa(2);
        auto* d = new QVBoxLayout(s);
        QCheckBox* degistir = onay(s, "TARIFE_DEGISTIR", QStringLiteral("Otomatik Ücretlendirme Değiştir"));
        d->addWidget(degistir);
        PanelTarifeDegistir = new QWidget(s);
        PanelTarifeDegistir->setObjectName(QStringLiteral("PanelTarifeDegistir"));
        auto* pg = new QGridLayout(PanelTarifeDegistir);
        auto saat = [this, &a](const char* Alan) {
            auto* t = new TMvDBTimeEdit(PanelTarifeDegistir);
            t->setObjectName(QStringLiteral("DBTime") + QLatin1String(Alan));
            t->SetDataSource(&a);
            t->SetDataField(QString::fromLatin1(Alan));
            alanlar_[QString::fromLatin1(Alan)] = t;
            return t;
        };
        pg->addWidget(new QLabel(QStringLiteral("Değiştirilecek saat aralığı"), PanelTarifeDegistir), 0, 0);
        pg->addWidget(saat("BASLAMA_SAATI"), 0, 1);
        pg->addWidget(new QLabel(QStringLiteral("ile"), PanelTarifeDegistir), 0, 2);
        pg->addWidget(saat("BITIS_SAATI"), 0, 3);
        pg->addWidget(new QLabel(QStringLiteral("Değiştirilecek ücretlendirme"), PanelTarifeDegistir), 1, 0);
        // Starts with no items; tarifeleriDoldur fills it with tariff names and hands the tariff
        // codes to alanbag.
        ComboYENI_TARIFE = secenek(PanelTarifeDegistir, "YENI_TARIFE", {}, {});
        pg->addWidget(ComboYENI_TARIFE, 1, 1, 1, 3);
        pg->setColumnStretch(4, 1);
        d->addWidget(PanelTarifeDegistir);
        QCheckBox* pesin = onay(s, "PESINCALISMA", QStringLiteral("Girişte Peşin Ücretlendirme Kullan"));
        d->addWidget(pesin);
        CheckDIREKTCIKIS = onay(s, "DIREKTCIKIS", QStringLiteral("Direkt Çıkış Yap"));
        d->addWidget(CheckDIREKTCIKIS);
        d->addStretch();
        // Both boxes show or hide a dependent control through durumlariAyarla, which reads the
        // field values rather than the check boxes.
        connect(degistir, &QCheckBox::toggled, this, [this] { durumlariAyarla(); });
        connect(pesin, &QCheckBox::toggled, this, [this] { durumlariAyarla(); });
    }

    // --- "Yedekleme"
    {
        QWidget* s = sayfa(3);
        auto* d = new QVBoxLayout(s);
        // The backup controls are not data-bound. They are read from FsAyar and have their own
        // save and cancel buttons, separate from Kaydet.
        CheckBoxOtoYedek = new QCheckBox(QStringLiteral("Otomatik Yedekle"), s);
        CheckBoxOtoYedek->setObjectName(QStringLiteral("CheckBoxOtoYedek"));
        d->addWidget(CheckBoxOtoYedek);
        RadioGroupYedekTuru = new QGroupBox(s);
        RadioGroupYedekTuru->setObjectName(QStringLiteral("RadioGroupYedekTuru"));
        auto* rd = new QVBoxLayout(RadioGroupYedekTuru);
        RadioGroupYedekTuruDugmeleri = new QButtonGroup(RadioGroupYedekTuru);
        // The radio button id is the stored YEDEKTURU value: 0 daily, 1 weekly, 2 monthly.
        const char* turler[] = {"Günlük Yedekle ", "Haftalık Yedekle", "Aylık Yedekle"};
        for (int i = 0; i < 3; ++i) {
            auto* r = new QRadioButton(QString::fromUtf8(turler[i]), RadioGroupYedekTuru);
            r->setObjectName(QStringLiteral("RadioYedekTuru%1").arg(i));
            RadioGroupYedekTuruDugmeleri->addButton(r, i);
            rd->addWidget(r);
        }
        d->addWidget(RadioGroupYedekTuru);
        auto* dz = new QHBoxLayout;
        dz->addWidget(new QLabel(QStringLiteral("Standart Yedekleme Dizini"), s));
        EditYedekDizin = new QLineEdit(s);
        EditYedekDizin->setObjectName(QStringLiteral("EditYedekDizin"));
        dz->addWidget(EditYedekDizin, 1);
        auto* gozat = new QToolButton(s);
        gozat->setObjectName(QStringLiteral("ButtonYedekDizin"));
        gozat->setText(QStringLiteral("..."));
        dz->addWidget(gozat);
        d->addLayout(dz);
        auto* bd = new QHBoxLayout;
        ButtonYedekKaydet = new QPushButton(QStringLiteral("Yedekleme Ayarlanı Kaydet"), s);
        ButtonYedekKaydet->setObjectName(QStringLiteral("ButtonYedekKaydet"));
        ButtonYedekIptal = new QPushButton(QStringLiteral("Değişiklikleri İptal Et"), s);
        ButtonYedekIptal->setObjectName(QStringLiteral("ButtonYedekIptal"));
        for (QPushButton* b : {ButtonYedekKaydet, ButtonYedekIptal}) {
            b->setAutoDefault(false);
            bd->addWidget(b);
        }
        bd->addStretch();
        d->addLayout(bd);
        d->addStretch();
        connect(CheckBoxOtoYedek, &QCheckBox::toggled, this, [this] { yedekDegisti(); });
        connect(RadioGroupYedekTuruDugmeleri, &QButtonGroup::idToggled, this, [this] { yedekDegisti(); });
        connect(EditYedekDizin, &QLineEdit::textEdited, this, [this] { yedekDegisti(); });
        connect(gozat, &QToolButton::clicked, this, [this] {
            const QString k = QFileDialog::getExistingDirectory(this, QString(), EditYedekDizin->text());
            if (!k.isEmpty()) {
                // Adds a trailing slash, so a chosen "C:/Yedek" is stored as "C:/Yedek/". setText
                // does not emit textEdited, so yedekDegisti is called by hand.
                EditYedekDizin->setText(k.endsWith(QLatin1Char('/')) ? k : k + QLatin1Char('/'));
                yedekDegisti();
            }
        });
        connect(ButtonYedekKaydet, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { YedekKaydetClick(); }); });
        connect(ButtonYedekIptal, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { YedekIptalClick(); }); });
    }

    // --- "Fiş Ayarları"
    {
        QWidget* s = sayfa(4);
        auto* d = new QVBoxLayout(s);
        QCheckBox* oto = onay(s, "OTOFISNOVER", QStringLiteral("Otomatik Fiş No Ver"));
        d->addWidget(oto);
        PanelFisNo = new QWidget(s);
        PanelFisNo->setObjectName(QStringLiteral("PanelFisNo"));
        auto* f = new QFormLayout(PanelFisNo);
        // Eight choices: no padding, then "3 Basamağa tamamla" to "9 Basamağa tamamla". The same
        // list is passed as both the texts and the values.
        QStringList basamaklar{QStringLiteral("Soluna Sıfır ekleme")};
        for (int i = 3; i <= 9; ++i)
            basamaklar << QStringLiteral("%1 Basamağa tamamla").arg(i);
        f->addRow(QStringLiteral("Basamak Sayısı"), secenek(PanelFisNo, "FISBASAMAKSAYI", basamaklar, basamaklar));
        f->addRow(QStringLiteral("Fiş No  Başına Ekle"), edit(PanelFisNo, "FISBASEK"));
        f->addRow(QStringLiteral("Fiş No Sonuna Ekle"), edit(PanelFisNo, "FISSONEK"));
        auto* no = new QHBoxLayout;
        EditFisNo = new QLineEdit(PanelFisNo);
        EditFisNo->setObjectName(QStringLiteral("EditFisNo"));
        // Shows the generator's current value; it changes only through "Değiştir".
        EditFisNo->setReadOnly(true);
        ButtonFisNoDegistir = new QPushButton(QStringLiteral("Değiştir"), PanelFisNo);
        ButtonFisNoDegistir->setObjectName(QStringLiteral("ButtonFisNoDegistir"));
        ButtonFisNoDegistir->setAutoDefault(false);
        no->addWidget(EditFisNo, 1);
        no->addWidget(ButtonFisNoDegistir);
        f->addRow(QStringLiteral("Otomatik Verilecek Fiş No"), no);
        QCheckBox* otoYaz =
            onay(PanelFisNo, "OTOFISYAZ", QStringLiteral("Plaka Boş ise Fiş Numarasını Plaka yerine yaz"));
        f->addRow(otoYaz);
        PanelOtoFis = new QWidget(PanelFisNo);
        PanelOtoFis->setObjectName(QStringLiteral("PanelOtoFis"));
        auto* of = new QFormLayout(PanelOtoFis);
        of->setContentsMargins(0, 0, 0, 0);
        // Not bound through alanbag. It is registered for AlanKontrolu and kept in step by hand:
        // tarifeleriDoldur selects the stored code, and OTOGIRISUCR_TURUChange writes it back.
        // activated fires only on user choices, so filling the combo never writes.
        ComboOTOGIRISUCR_TURU = new QComboBox(PanelOtoFis);
        ComboOTOGIRISUCR_TURU->setObjectName(QStringLiteral("ComboOTOGIRISUCR_TURU"));
        alanlar_[QStringLiteral("OTOGIRISUCR_TURU")] = ComboOTOGIRISUCR_TURU;
        of->addRow(QStringLiteral("Ücretlendirme Türü"), ComboOTOGIRISUCR_TURU);
        auto* bekle = new QHBoxLayout;
        bekle->addWidget(sayi(PanelOtoFis, "GIRISBEKLEMESURESI", 86400));
        bekle->addWidget(new QLabel(QStringLiteral("Sn"), PanelOtoFis));
        bekle->addStretch();
        of->addRow(QStringLiteral("Mükerrer Kayıt Zamanaşımı"), bekle);
        f->addRow(PanelOtoFis);
        d->addWidget(PanelFisNo);
        d->addStretch();
        connect(oto, &QCheckBox::toggled, this, [this] { durumlariAyarla(); });
        connect(otoYaz, &QCheckBox::toggled, this, [this] { durumlariAyarla(); });
        connect(ButtonFisNoDegistir, &QPushButton::clicked, this,
                [this] { ui::runGuarded([this] { FisNoDegistirClick(); }); });
        connect(ComboOTOGIRISUCR_TURU, &QComboBox::activated, this,
                [this] { ui::runGuarded([this] { OTOGIRISUCR_TURUChange(); }); });
    }

    // --- "Uyarılar"
    {
        QWidget* s = sayfa(5);
        auto* d = new QVBoxLayout(s);
        auto* satir1 = new QHBoxLayout;
        // Each of the three warning controls rebuilds the explanation text when changed.
        QCheckBox* uyar = onay(s, "ABONEBITUYAR", QStringLiteral("Abonelik bitiş tarihinden "));
        satir1->addWidget(uyar);
        QSpinBox* gun = sayi(s, "ABONEBITGUNONCE", 365);
        satir1->addWidget(gun);
        satir1->addWidget(new QLabel(QStringLiteral("gün önce hatırlat."), s));
        satir1->addStretch();
        d->addLayout(satir1);
        auto* satir2 = new QHBoxLayout;
        QSpinBox* dakika = sayi(s, "ABONEBITTEKRAR", 1440);
        satir2->addWidget(dakika);
        satir2->addWidget(new QLabel(QStringLiteral("dakikada bir hatırlat"), s));
        satir2->addStretch();
        d->addLayout(satir2);
        LabelUyariAciklama = new QLabel(s);
        LabelUyariAciklama->setObjectName(QStringLiteral("LabelUyariAciklama"));
        LabelUyariAciklama->setWordWrap(true);
        d->addWidget(LabelUyariAciklama);
        d->addStretch();
        connect(uyar, &QCheckBox::toggled, this, [this] { AboneUyariAciklamasiYaz(); });
        connect(gun, &QSpinBox::valueChanged, this, [this] { AboneUyariAciklamasiYaz(); });
        connect(dakika, &QSpinBox::valueChanged, this, [this] { AboneUyariAciklamasiYaz(); });
    }

    alanbag::OdakRenkleri(this);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* d) {
        if (d)
            SayfaSec(d->text(0));
    });
    // Wraps a member function into a slot that runs it under ui::runGuarded.
    auto guvenli = [this](void (TK_PrgAyarF::*Is)()) { return [this, Is] { ui::runGuarded([&] { (this->*Is)(); }); }; };
    connect(ToolButtonKaydet, &QToolButton::clicked, this, guvenli(&TK_PrgAyarF::KaydetClick));
    connect(ToolButtonVazgec, &QToolButton::clicked, this, guvenli(&TK_PrgAyarF::VazgecClick));
    connect(ToolButtonDatabaseTemizle, &QToolButton::clicked, this, guvenli(&TK_PrgAyarF::DatabaseTemizleClick));
    // Kapat goes through close() and closeEvent, so FormClose still asks about pending edits.
    connect(ToolButtonKapat, &QToolButton::clicked, this, &QWidget::close);
    // The tariff form is opened through the main window, and both tariff combos are refilled once
    // FormAc returns.
    connect(ToolButtonTarife, &QToolButton::clicked, this, [this] {
        ui::runGuarded([this] {
            pencere_.FormAc(QStringLiteral("TK_TarifeF"));
            tarifeleriDoldur();
        });
    });
    // "Kaydet" and "Vazgeç" are there only while the row is being edited.
    gozlemci_ = std::make_unique<Gozlemci>(*this);
    // Registered only after every panel and button exists, because each notification runs
    // durumlariAyarla, which touches them.
    v.Ayar_Ds.addObserver(gozlemci_.get());
    v.TarifeUcret_DS.addObserver(gozlemci_.get());
    resize(860, 560);
}

// Linear search by title; an unknown title does nothing. setCurrentItem emits currentItemChanged,
// which calls back into here. The second pass finds the item already current and stops.
void TK_PrgAyarF::SayfaSec(const QString& Baslik) {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* d = TreeView1->topLevelItem(i);
        if (d->text(0) != Baslik)
            continue;
        Sayfalar->setCurrentIndex(d->data(0, Qt::UserRole).toInt());
        if (TreeView1->currentItem() != d)
            TreeView1->setCurrentItem(d);
        MVFormHeader1->SetTitle(Baslik);
        return;
    }
}

// Loads only on the first show. Later shows after a hide keep whatever the controls and data sets
// hold.
void TK_PrgAyarF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

void TK_PrgAyarF::FormShow() {
    TD_Genel& v = vm();
    pencere_.FormAyar(this, nullptr, -1);
    SayfaSec(QString::fromUtf8(kSayfalar[0]));
    if (!v.Ayar_Ds.active())
        v.Ayar_Ds.open();
    // A row already being edited (the first settings at start-up) is
    // typed into at once: the edits follow only later state changes.
    if (v.Ayar_Ds.editing()) {
        for (TMvDBCustomEdit* e : findChildren<TMvDBCustomEdit*>())
            static_cast<QLineEdit*>(e)->setReadOnly(false);
        for (TMvDBTimeEdit* e : findChildren<TMvDBTimeEdit*>())
            static_cast<QLineEdit*>(e)->setReadOnly(false);
    }
    // While yukleniyor_ is set, the station boxes' toggled signals do not start editing Ayar_Ds.
    yukleniyor_ = true;
    CheckBoxParktakiKapat->setChecked(
        TOturum::DepoAcik(ProgramOturumu().FsAyar, QStringLiteral("PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT")));
    CheckBoxOtomatikBaslat->setChecked(TOturum::DepoAcik(ProgramOturumu().FsAyar, QStringLiteral("AUTORUN")));
    yedekDegerleriniYukle();
    yukleniyor_ = false;
    fisNoGoster();
    AboneUyariAciklamasiYaz();
    tarifeleriDoldur();
    // Reopens the tariff data set and moves to its first row.
    YenidenAc(v.TarifeUcret_DS);
    v.TarifeUcret_DS.first();
    // A stored text that StringToColor does not accept falls back to the given default: white, red
    // and white.
    kutuRengi(ShapeBos, ProgramOturumu().FsAyar.ReadValue(QStringLiteral("DOLULUKRENKARKA")), Qt::white);
    kutuRengi(ShapeDolu, ProgramOturumu().FsAyar.ReadValue(QStringLiteral("DOLULUKRENKON")), Qt::red);
    kutuRengi(ShapeYazi, ProgramOturumu().FsAyar.ReadValue(QStringLiteral("DOLULUKYAZI")), Qt::white);
    // Database clearing is offered only when YetkiliGiris is set.
    ToolButtonDatabaseTemizle->setVisible(YetkiliGiris);
    durumlariAyarla();
}

// A field counts as on only when its text, trimmed, is exactly "1". "0", "True", a missing field
// or a closed data set all hide the panel. PanelOtoFis sits inside PanelFisNo, so it is hidden
// with it whatever OTOFISYAZ holds.
void TK_PrgAyarF::durumlariAyarla() {
    TD_Genel& v = vm();
    db::DataSet& a = v.Ayar_Ds;
    auto bir = [&a](const char* Alan) {
        db::Field* f = a.active() ? a.findField(QString::fromLatin1(Alan)) : nullptr;
        return f && f->asString().trimmed() == QLatin1String("1");
    };
    PanelTarifeDegistir->setVisible(bir("TARIFE_DEGISTIR"));
    CheckDIREKTCIKIS->setVisible(bir("PESINCALISMA"));
    PanelFisNo->setVisible(bir("OTOFISNOVER"));
    PanelOtoFis->setVisible(bir("OTOFISYAZ"));
    // Kaydet and Vazgeç stay enabled while either data set is in edit mode.
    const bool duzenleniyor = a.editing() || v.TarifeUcret_DS.editing();
    ToolButtonKaydet->setEnabled(duzenleniyor);
    ToolButtonVazgec->setEnabled(duzenleniyor);
}

// Does nothing while values are being loaded or the form is hidden. On an empty data set it
// appends the row, otherwise it edits the current one.
void TK_PrgAyarF::istasyonDegeriYuklendi() {
    // A ticked station box makes the row "edited", so that "Kaydet" and the
    // closing question cover it.
    if (yukleniyor_ || !isVisible())
        return;
    db::DataSet& a = vm().Ayar_Ds;
    if (a.active() && !a.editing()) {
        if (a.isEmpty())
            a.append();
        else
            a.edit();
    }
    durumlariAyarla();
}

// The tariff codes are kept so that code i belongs to combo item i. The stored OTOGIRISUCR_TURU is
// matched by its text, and no match gives index -1, a blank combo.
void TK_PrgAyarF::tarifeleriDoldur() {
    TD_Genel& v = vm();
    QStringList adlar;
    TarifeListesiDoldur(nullptr, &adlar, &tarifeKodlari_);
    ComboOTOGIRISUCR_TURU->clear();
    ComboOTOGIRISUCR_TURU->addItems(adlar);
    ComboYENI_TARIFE->clear();
    ComboYENI_TARIFE->addItems(adlar);
    alanbag::SecenekleriYenile(ComboYENI_TARIFE, tarifeKodlari_);
    const db::Field* tur = v.Ayar_Ds.active() ? v.Ayar_Ds.findField(QStringLiteral("OTOGIRISUCR_TURU")) : nullptr;
    const int i = tur ? tarifeKodlari_.indexOf(tur->asString()) : -1;
    ComboOTOGIRISUCR_TURU->setCurrentIndex(i);
}

// Ignores an index outside the code list. It also returns when the chosen code equals the stored
// one, so that re-picking the same tariff does not start an edit. The code text is written as a
// number, so "3" is stored as 3.0.
void TK_PrgAyarF::OTOGIRISUCR_TURUChange() {
    db::DataSet& a = vm().Ayar_Ds;
    const int i = ComboOTOGIRISUCR_TURU->currentIndex();
    if (i < 0 || i >= tarifeKodlari_.size())
        return;
    db::Field& f = a.fieldByName(QStringLiteral("OTOGIRISUCR_TURU"));
    if (f.asString() == tarifeKodlari_[i])
        return;
    if (!a.editing())
        a.edit();
    a.fieldByName(QStringLiteral("OTOGIRISUCR_TURU")).setValue(tarifeKodlari_[i].toDouble());
    durumlariAyarla();
}

// Posts only the data sets that are editing. The station boxes and colours are written to FsAyar
// in FormClose, not here.
void TK_PrgAyarF::KaydetClick() {
    TD_Genel& v = vm();
    if (v.Ayar_Ds.editing())
        v.Ayar_Ds.post();
    if (v.TarifeUcret_DS.editing())
        v.TarifeUcret_DS.post();
    durumlariAyarla();
}

// Cancels both data sets, then reloads the station boxes under yukleniyor_ so the reload does not
// restart editing. The tariff combos are refilled to show the restored field.
void TK_PrgAyarF::VazgecClick() {
    TD_Genel& v = vm();
    if (v.Ayar_Ds.editing())
        v.Ayar_Ds.cancel();
    if (v.TarifeUcret_DS.editing())
        v.TarifeUcret_DS.cancel();
    yukleniyor_ = true;
    CheckBoxParktakiKapat->setChecked(
        TOturum::DepoAcik(ProgramOturumu().FsAyar, QStringLiteral("PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT")));
    CheckBoxOtomatikBaslat->setChecked(TOturum::DepoAcik(ProgramOturumu().FsAyar, QStringLiteral("AUTORUN")));
    yukleniyor_ = false;
    tarifeleriDoldur();
    durumlariAyarla();
}

// ---------------------------------------------------------------- receipt numbers

void TK_PrgAyarF::fisNoGoster() {
    // A negative result from NewKodu leaves the box empty.
    const int n = vm().NewKodu(0, QStringLiteral("FIS_GEN"));
    EditFisNo->setText(n >= 0 ? QString::number(n) : QString());
}

// Accepts a trimmed whole number from 0 to 2147483647. For example, "abc", "-5" or "3000000000"
// shows the error message and changes nothing.
void TK_PrgAyarF::FisNoDegistirClick() {
    const std::optional<QString> s =
        GirdiSor(pencere_.Pencere()->windowTitle(), QStringLiteral("Yeni Fiş no yu giriniz"), EditFisNo->text());
    if (!s)
        return;
    bool ok = false;
    const qint64 n = s->trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 2147483647LL) {
        MesajGoster(QStringLiteral("Yanlış değer girdiniz"), MesajTipi);
        return;
    }
    FisNoAyarla(n);
}

// Returns false only when the new number is below the current one and the user does not confirm.
// Otherwise the generator is set and the shown number is refreshed.
bool TK_PrgAyarF::FisNoAyarla(qint64 YeniNo) {
    TD_Genel& v = vm();
    const int simdiki = v.NewKodu(0, QStringLiteral("FIS_GEN"));
    if (simdiki >= 0 && YeniNo < simdiki &&
        EvetHayirSor(QStringLiteral("Girdiğiniz numara verilmiş son fiş numarasından (%1) küçük. Bu numaradan sonraki "
                                    "fiş numaraları yeniden verilecek.\r\nDevam etmek istiyor musunuz?")
                         .arg(simdiki)) != IDYES)
        return false;
    // The generator restarts at the typed number itself, whatever another
    // workstation drew meanwhile. It is moved by the difference in one
    // statement: a client workstation's database user may draw from the
    // generator but not alter it.
    db::Transaction tr(v.Vandrel_DB);
    tr.start();
    db::Statement komut(v.Vandrel_DB, &tr);
    // The inner GEN_ID(FIS_GEN, 0) reads the current value, and the outer one steps by the
    // difference. For example, with the generator at 120 and 100 typed, the step is 100 - 120 =
    // -20, leaving 100.
    komut.execute(QStringLiteral("SELECT GEN_ID(FIS_GEN, %1 - GEN_ID(FIS_GEN, 0)) FROM RDB$DATABASE").arg(YeniNo));
    komut.fetch();   // the generator moves when the row is fetched
    komut.close();
    // Committed only after the fetch, since the move takes place when the row is fetched.
    tr.commit();
    fisNoGoster();
    return true;
}

// ---------------------------------------------------------------- backups

void TK_PrgAyarF::yedekDegerleriniYukle() {
    // Saves and restores the previous yukleniyor_ rather than clearing it, so a call from
    // FormShow, which has already set it, keeps the flag on.
    const bool eski = yukleniyor_;
    yukleniyor_ = true;
    TMvStorage& s = ProgramOturumu().FsAyar;
    CheckBoxOtoYedek->setChecked(TOturum::DepoAcik(s, QStringLiteral("OTOYEDEK")));
    // A missing or non-numeric YEDEKTURU reads as 0, and any value outside 0..2 also selects the
    // daily button.
    const int tur = s.ReadValue(QStringLiteral("YEDEKTURU")).trimmed().toInt();
    if (QAbstractButton* b = RadioGroupYedekTuruDugmeleri->button(tur >= 0 && tur <= 2 ? tur : 0))
        b->setChecked(true);
    EditYedekDizin->setText(s.ReadValue(QStringLiteral("YEDEKDIZIN")));
    yukleniyor_ = eski;
    // Freshly loaded values leave nothing to save or cancel.
    ButtonYedekKaydet->setEnabled(false);
    ButtonYedekIptal->setEnabled(false);
    RadioGroupYedekTuru->setEnabled(CheckBoxOtoYedek->isChecked());
}

// The radio group is enabled only while automatic backup is ticked, even during loading. The save
// and cancel buttons light up only for user changes.
void TK_PrgAyarF::yedekDegisti() {
    RadioGroupYedekTuru->setEnabled(CheckBoxOtoYedek->isChecked());
    if (yukleniyor_)
        return;
    ButtonYedekKaydet->setEnabled(true);
    ButtonYedekIptal->setEnabled(true);
}

void TK_PrgAyarF::YedekKaydetClick() {
    TMvStorage& s = ProgramOturumu().FsAyar;
    s.WriteValue(QStringLiteral("OTOYEDEK"), mantik(CheckBoxOtoYedek->isChecked()));
    s.WriteValue(QStringLiteral("YEDEKDIZIN"), EditYedekDizin->text());
    // checkedId is -1 when no button is checked, which is stored as 0.
    s.WriteValue(QStringLiteral("YEDEKTURU"), QString::number(std::max(0, RadioGroupYedekTuruDugmeleri->checkedId())));
    s.SaveValues();
    ButtonYedekKaydet->setEnabled(false);
    ButtonYedekIptal->setEnabled(false);
}

void TK_PrgAyarF::YedekIptalClick() { yedekDegerleriniYukle(); }

// ---------------------------------------------------------------- colours

void TK_PrgAyarF::kutuRengi(QPushButton* Kutu, const QString& Ad, const QColor& Varsayilan) {
    // The colour is remembered per button in renkler_. RenkSecClick uses it as the dialog's start
    // colour and to write all three keys.
    const std::optional<TColor> c = StringToColor(Ad.trimmed());
    const QColor r = c ? toQColor(*c, palette()) : Varsayilan;
    renkler_[Kutu] = r;
    Kutu->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid black; }").arg(r.name()));
}

void TK_PrgAyarF::RenkSecClick(QPushButton* Kutu) {
    // An invalid colour means the dialog was cancelled, and nothing changes.
    const QColor yeni = RenkSor(renkler_[Kutu]);
    if (!yeni.isValid())
        return;
    kutuRengi(Kutu, ColorToString(fromQColor(yeni)), yeni);
    // All three keys are rewritten from renkler_, but the store is saved to file only in
    // FormClose. The main window takes up the new colours at once.
    TMvStorage& s = ProgramOturumu().FsAyar;
    s.WriteValue(QStringLiteral("DOLULUKRENKARKA"), ColorToString(fromQColor(renkler_[ShapeBos])));
    s.WriteValue(QStringLiteral("DOLULUKRENKON"), ColorToString(fromQColor(renkler_[ShapeDolu])));
    s.WriteValue(QStringLiteral("DOLULUKYAZI"), ColorToString(fromQColor(renkler_[ShapeYazi])));
    pencere_.DolulukRenkleriAyarla();
}

// ---------------------------------------------------------------- warnings

QString TK_PrgAyarF::AboneUyariAciklamasi() const {
    // The warning counts as off unless ABONEBITUYAR reads as the integer 1. Missing day and minute
    // fields read as "0". For example, 7 days and 30 minutes give a text starting "** Abonelik
    // bitiş uyarısı 7 gün öncesinden başlar" and mentioning "30 dakika".
    db::DataSet& a = vm().Ayar_Ds;
    auto tam = [&a](const char* Alan) {
        db::Field* f = a.active() ? a.findField(QString::fromLatin1(Alan)) : nullptr;
        return f ? QString::number(f->asInteger()) : QStringLiteral("0");
    };
    db::Field* uyar = a.active() ? a.findField(QStringLiteral("ABONEBITUYAR")) : nullptr;
    if (!uyar || uyar->asInteger() != 1)
        return QStringLiteral("Abonelik bitiş uyarısı kapalı.(Uyarı yapılmayacak)");
    const QString d = tam("ABONEBITGUNONCE");
    const QString m = tam("ABONEBITTEKRAR");
    return QStringLiteral("** Abonelik bitiş uyarısı ") + d + QStringLiteral(" gün öncesinden başlar ve ") + d +
           QStringLiteral(" gün sonrasında bitirilir. ") + m + QStringLiteral(" dakika da bir uyarı gösterilir.") +
           QStringLiteral("Abonelik süresi bitimine ") + d + QStringLiteral(" gün kalanlar SMS listesinde gösterilir.");
}

void TK_PrgAyarF::AboneUyariAciklamasiYaz() {
    // Also re-runs durumlariAyarla, since the change came from a bound control.
    LabelUyariAciklama->setText(AboneUyariAciklamasi());
    durumlariAyarla();
}

// ---------------------------------------------------------------- clearing

void TK_PrgAyarF::DatabaseTemizleClick() {
    // The questions come in order: confirm clearing, offer a backup, then ask whether subscriber
    // and tow-truck records go too. A DbError shows its message and ends the method before any
    // data set is reopened.
    if (EvetHayirSor(QStringLiteral("Database Sıfırlama işlemi verilerin silinmesine neden olacaktır. \rDevam etmek "
                                    "istiyor musunuz ?")) != IDYES)
        return;
    // A copy first: the clearing cannot be undone.
    if (EvetHayirSor(QStringLiteral("Silmeden önce veritabanının yedeği alınsın mı ?")) == IDYES && YedekAl)
        YedekAl();
    TVeritabaniTemizleme t;
    t.AboneHareketleriSilinsin = EvetHayirSor(QStringLiteral("Abonelere ait hareketlerde silinsin mi ?")) == IDYES;
    t.CekiciHareketleriSilinsin = EvetHayirSor(QStringLiteral("Çekicilere ait hareketlerde silinsin mi ?")) == IDYES;
    TD_Genel& v = vm();
    try {
        VeritabaniTemizle(v.Vandrel_DB, t);
    } catch (const db::DbError& e) {
        MesajKutusu(QStringLiteral("Database temizleme işlemi yapılamadı.\r\n") + QString::fromUtf8(e.what()),
                    QStringLiteral("Hata"), MB_OK | MB_ICONERROR);
        return;
    }
    // Reopens the movement and account data sets when open and not editing, so they no longer show
    // deleted rows.
    for (db::DataSetBase* d : {static_cast<db::DataSetBase*>(&v.Hareket_Ds), static_cast<db::DataSetBase*>(&v.Hesap_Ds)})
        if (d->active() && !d->editing())
            YenidenAc(*d);
    BilgiMesaji(QStringLiteral("Database temizleme işlemi tamamlandı."));
}

// ---------------------------------------------------------------- closing

bool TK_PrgAyarF::FormClose() {
    // Returns false only when the user cancels, which keeps the window open. Yes posts and No
    // cancels whichever data set is editing. The rest runs on every close, edits or not: number
    // formats, the station keys and the autorun entry, saving FsAyar, then the main window's
    // refresh.
    TD_Genel& v = vm();
    if (v.Ayar_Ds.editing() || v.TarifeUcret_DS.editing()) {
        const int c = MesajSoruIptal(QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"));
        if (c == IDCANCEL)
            return false;
        if (c == IDYES) {
            if (v.Ayar_Ds.editing())
                v.Ayar_Ds.post();
            if (v.TarifeUcret_DS.editing())
                v.TarifeUcret_DS.post();
        } else {
            if (v.Ayar_Ds.editing())
                v.Ayar_Ds.cancel();
            if (v.TarifeUcret_DS.editing())
                v.TarifeUcret_DS.cancel();
        }
    }
    v.SayiFormatlariAyarla();
    TMvStorage& s = ProgramOturumu().FsAyar;
    s.WriteValue(QStringLiteral("PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT"), mantik(CheckBoxParktakiKapat->isChecked()));
    s.WriteValue(QStringLiteral("AUTORUN"), mantik(CheckBoxOtomatikBaslat->isChecked()));
    OtomatikCalistir(QCoreApplication::applicationFilePath(), QStringLiteral("Mordaven VANDREL"),
                     CheckBoxOtomatikBaslat->isChecked());
    s.SaveValues();
    pencere_.PesinCalismaAyarla();
    pencere_.DolulukGuncelle();
    return true;
}

void TK_PrgAyarF::closeEvent(QCloseEvent* e) {
    bool kapat = true;
    // FormClose runs guarded; ignoring the event keeps the dialog open.
    ui::runGuarded([&] { kapat = FormClose(); });
    if (!kapat) {
        e->ignore();
        return;
    }
    // Tells reject that this close is already under way.
    kapaniyor_ = true;
    QDialog::closeEvent(e);
}

// Esc calls reject, which becomes close() so FormClose runs. QDialog::closeEvent calls reject in
// turn, and kapaniyor_ then routes it to the base reject instead of calling close again.
void TK_PrgAyarF::reject() {
    // Esc and the window's close button go through the closing question.
    if (kapaniyor_) {
        QDialog::reject();
        return;
    }
    close();
}
