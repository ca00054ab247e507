/*
 * Builds and drives the entry and exit report dialog: filter, sort and staff tabs on the left, and
 * a grid on HareketAra_Ds with subtotal labels on the right. Filtre reads the widgets into a
 * filter, and IQGrapFiltreleClick turns that into the query sorgu_ and opens the dataset on it.
 * Subtotals and the row count are computed either at once (AltToplamHesapla, ButtonSayiClick) or
 * by the background worker Toplamlar. The worker's result is cached in sonuc_ until the next
 * filtering, and two request flags decide which figures are shown when it arrives. The sort choice
 * is kept in FormStorage1 between runs.
 */
#include "records/movements/F_HareketU.h"

#include "components/IslemU.h"
#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/MvBtnEdit.h"
#include "components/MvFiltreDateEdit.h"
#include "components/MvTimeEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/PlakaResimU.h"
#include "records/KayitPenceresiU.h"
#include "lanes/PtsBaglantiU.h"
#include "platform/db/DataSet.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/SilentAbort.h"
#include "records/movements/K_HareketU.h"
#include "records/ListeCercevesiU.h"
#include "records/movements/ListePenceresi.h"
#include "records/subscribers/A_AboneAraU.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_HareketF* F_HareketF = nullptr;

namespace {

// Storage keys for the sort choice and the reverse box. The constructor registers them with
// defaults "2" (Giriş Tarihi) and "0".
const QString kSira = QStringLiteral("RadioGroupSIRA.ItemIndex");
const QString kTers = QStringLiteral("CheckBoxSira.Checked");
const QString kKayitYok = QStringLiteral("Listelenmiş kayıt bulunamadı...");

// Each item's index becomes its button id, and Filtre casts that id to THareketIslem, so the order
// matters. Index 9, "Hepsi", is the default.
const char* const kIslemler[] = {"Nakit Ödemeler",      "Kredi Kartı ile Ödemeler", "Abone Çıkışları",
                                 "İptal Edilenler",     "İptal Edilmeyenler",       "Abonelik Satışı",
                                 "Parkta Bulunan Araçlar", "Sadece Abone Hareketleri", "Aboneler Hariç Hareketler",
                                 "Hepsi"};
// The ids are cast to THareketYikama; 3 ("Hepsi") is the default.
const char* const kYikamalar[] = {"İç Yıkama", "Dış Yıkama", "İç ve Dış Yıkama", "Hepsi"};
// The ids are cast to THareketSira; the constructor accepts a stored id only in 0..6.
const char* const kSiralar[] = {"Bil. Hrk. Kodu", "Plaka",        "Giriş Tarihi", "Çıkış Tarihi",
                                "Toplam Ücret",   "Ödenen Tutar", "Sıralama Yok"};

// Lays the buttons out column by column, with ceil(Sayi/Sutun) rows. For example, 10 items in 2
// columns give 5 rows, so item 7 goes to row 2, column 1. Varsayilan must be a valid id, because
// button() is dereferenced directly.
QButtonGroup* radyoGrubu(QWidget* Ust, QGridLayout* Duzen, int Satir, const char* Ad, const QString& Baslik,
                         const char* const* Ogeler, int Sayi, int Varsayilan, int Sutun = 1) {
    auto* kutu = new QGroupBox(Baslik, Ust);
    kutu->setObjectName(QString::fromLatin1(Ad));
    auto* d = new QGridLayout(kutu);
    d->setContentsMargins(4, 2, 4, 2);
    d->setSpacing(1);
    auto* g = new QButtonGroup(kutu);
    g->setObjectName(QString::fromLatin1(Ad));
    const int satirSayisi = (Sayi + Sutun - 1) / Sutun;
    for (int i = 0; i < Sayi; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(Ogeler[i]), kutu);
        r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(Ad)).arg(i));
        g->addButton(r, i);
        d->addWidget(r, i % satirSayisi, i / satirSayisi);
    }
    g->button(Varsayilan)->setChecked(true);
    Duzen->addWidget(kutu, Satir, 0, 1, 4);
    return g;
}

// A file name part: what could leave the folder or cannot stand in a name
// becomes "_".
QString dosyaAdiParcasi(const QString& Metin) {
    // Control characters, DEL and the characters a file name cannot hold become "_". For example,
    // "34/AB:1" becomes "34_AB_1".
    QString s;
    for (QChar c : Metin) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' || c == u':' || c == u'*' ||
            c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
            s += u'_';
        else
            s += c;
    }
    // Replaces every ".." until none is left, so the part can never climb out of the folder. For
    // example, "a...b" becomes "a__.b".
    while (s.contains(QStringLiteral("..")))
        s.replace(QStringLiteral(".."), QStringLiteral("__"));
    return s;
}

} // namespace

// Adds a "/" only when the folder lacks one, so the folder and the name are never glued together
// or doubled.
QString FotoDosyaAdi(const QString& Klasor, const QString& Plaka, double Kod) {
    QString k = Klasor;
    if (!k.endsWith(u'/'))
        k += u'/';
    return k + dosyaAdiParcasi(Plaka) + QStringLiteral(" _") + text::floatToStr(Kod) + QStringLiteral(".jpg");
}

TF_HareketF::TF_HareketF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_HareketF"));
    // Gunluk must be set before olustur, because baslik() titles the frame and FormShow and
    // Temizle read it.
    Gunluk = RaporModu == QLatin1String("GUNLUK");
    setWindowTitle(baslik());
    olustur();
    FormStorage1.AddItem(kSira, QStringLiteral("2"));
    FormStorage1.AddItem(kTers, QStringLiteral("0"));
    FormStorage1.SetFileName(IniDizini() + objectName() + QStringLiteral(".ini"));
    const int sira = FormStorage1.ReadValue(kSira).toInt();
    // An out-of-range stored id falls back to 2. For example, a stored "9" selects "Giriş Tarihi".
    if (QAbstractButton* b = RadioGroupSIRA->button(sira >= 0 && sira < 7 ? sira : 2))
        b->setChecked(true);
    // Only the exact text "1" checks the reverse box; anything else leaves it clear.
    CheckBoxSira->setChecked(FormStorage1.ReadValue(kTers) == QLatin1String("1"));
    setWindowState(windowState() | Qt::WindowMaximized);
    KlasorSor = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Klasör Seçiniz"), QString());
    };
    if (D_Genel) {
        TAcikKart kart;
        kart.Form = this;
        D_Genel->KartAc(QStringLiteral("TF_HareketF"), kart);
    }
    if (FormAcici)
        FormAcici->FormKancalari().HareketAltToplamHesapla = [this] { AltToplamHesapla(); };
    // A finished background computation is cached for the current filtering, and whatever was
    // asked for is shown.
    Toplamlar.Hazir = [this](const THareketToplami& T) {
        sonuc_ = T;
        sonucuGoster();
    };
    // On failure, both requests are dropped so a later click can start again. The exception is
    // rethrown inside runGuarded, so it is reported there.
    Toplamlar.Hata = [this](std::exception_ptr Hata) {
        toplamIstendi_ = sayiIstendi_ = false;
        ui::runGuarded([&] { std::rethrow_exception(Hata); });
    };
}

TF_HareketF::~TF_HareketF() {
    // Unhooks first, so the main window cannot call AltToplamHesapla on a destroyed dialog.
    if (FormAcici)
        FormAcici->FormKancalari().HareketAltToplamHesapla = nullptr;
    if (D_Genel) {
        D_Genel->KartKapat(QStringLiteral("TF_HareketF"));
        D_Genel->HareketAra_Ds.close();
        D_Genel->QAbone.close();
    }
}

QString TF_HareketF::baslik() const {
    return Gunluk ? QStringLiteral("Günlük Giriş-Çıkış Raporu") : QStringLiteral("Genel Giriş-Çıkış Raporu");
}

QWidget* TF_HareketF::filtreSayfasi() {
    auto* s = new QWidget;
    s->setObjectName(QStringLiteral("TabFiltre"));
    auto* d = new QGridLayout(s);
    d->setContentsMargins(4, 4, 4, 4);
    d->setVerticalSpacing(3);
    int satir = 0;
    d->addWidget(new QLabel(QStringLiteral("Plaka"), s), satir, 0);
    EditPlaka = new TMvBtnEdit(s);
    EditPlaka->setObjectName(QStringLiteral("EditPlaka"));
    d->addWidget(EditPlaka, satir++, 1, 1, 3);
    // Upper-cases the plate as it is typed. The text is reset only when it changed, and the cursor
    // position is restored, because setText would move it to the end.
    connect(EditPlaka, &QLineEdit::textEdited, EditPlaka, [this](const QString& t) {
        const QString b = TurkceBuyukYaz(t);
        if (b != t) {
            const int c = EditPlaka->cursorPosition();
            EditPlaka->setText(b);
            EditPlaka->setCursorPosition(c);
        }
    });
    // The ten payment and state choices sit in 2 columns of 5 rows, with "Hepsi" preselected.
    RadioGroupISLEM = radyoGrubu(s, d, satir++, "RadioGroupISLEM", QStringLiteral("İşlem"), kIslemler, 10, 9, 2);

    // Builds one group box with a "from" date and time pair and a "to" pair, stores the four
    // editors through the reference parameters, and takes the next layout row.
    auto zaman = [&](const QString& Baslik, const char* t1, const char* s1, const char* t2, const char* s2,
                     TMvFiltreDateEdit*& T1, TMvTimeEdit*& S1, TMvFiltreDateEdit*& T2, TMvTimeEdit*& S2) {
        auto* kutu = new QGroupBox(Baslik, s);
        auto* g = new QGridLayout(kutu);
        g->setContentsMargins(4, 2, 4, 2);
        auto tarih = [&](const char* ad) {
            auto* e = new TMvFiltreDateEdit(kutu);
            e->setObjectName(QString::fromLatin1(ad));
            e->setMinimumWidth(100);
            return e;
        };
        auto saat = [&](const char* ad) {
            auto* e = new TMvTimeEdit(kutu);
            e->setObjectName(QString::fromLatin1(ad));
            e->setMaximumWidth(56);
            return e;
        };
        T1 = tarih(t1);
        S1 = saat(s1);
        T2 = tarih(t2);
        S2 = saat(s2);
        g->addWidget(T1, 0, 0);
        g->addWidget(S1, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("'den"), kutu), 0, 2);
        g->addWidget(T2, 1, 0);
        g->addWidget(S2, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("'e kadar"), kutu), 1, 2);
        d->addWidget(kutu, satir++, 0, 1, 4);
    };
    zaman(QStringLiteral("Giriş Zamanı"), "DateEditGiris1", "TimeEditGiris1", "DateEditGiris2", "TimeEditGiris2",
          DateEditGiris1, TimeEditGiris1, DateEditGiris2, TimeEditGiris2);
    zaman(QStringLiteral("Çıkış Zamanı"), "DateEditCikis1", "TimeEditCikis1", "DateEditCikis2", "TimeEditCikis2",
          DateEditCikis1, TimeEditCikis1, DateEditCikis2, TimeEditCikis2);

    d->addWidget(new QLabel(QStringLiteral("Ücret Türü"), s), satir, 0);
    ComboTarife = new QComboBox(s);
    ComboTarife->setObjectName(QStringLiteral("ComboTarife"));
    d->addWidget(ComboTarife, satir++, 1, 1, 3);
    LabelOzelTanim1 = new QLabel(QStringLiteral("Özel Tanım-1"), s);
    LabelOzelTanim1->setObjectName(QStringLiteral("LabelOzelTanim1"));
    EditOzelTanim1 = new QLineEdit(s);
    EditOzelTanim1->setObjectName(QStringLiteral("EditOzelTanim1"));
    d->addWidget(LabelOzelTanim1, satir, 0);
    d->addWidget(EditOzelTanim1, satir++, 1, 1, 3);
    LabelOzelTanim2 = new QLabel(QStringLiteral("Özel Tanım-2"), s);
    LabelOzelTanim2->setObjectName(QStringLiteral("LabelOzelTanim2"));
    EditOzelTanim2 = new QLineEdit(s);
    EditOzelTanim2->setObjectName(QStringLiteral("EditOzelTanim2"));
    d->addWidget(LabelOzelTanim2, satir, 0);
    d->addWidget(EditOzelTanim2, satir++, 1, 1, 3);
    // The four wash choices sit in 2 columns, with "Hepsi" preselected.
    RadioGroupYIKAMA = radyoGrubu(s, d, satir++, "RadioGroupYIKAMA", QStringLiteral("Araç Yıkama"), kYikamalar, 4, 3, 2);
    d->setRowStretch(satir, 1);
    return s;
}

void TF_HareketF::olustur() {
    TD_Genel& v = *D_Genel;
    v.HareketAra_Ds.setReadOnly(true);
    auto* C = new liste::TListeCercevesi(this, baslik());
    MVFormHeader1 = C->Baslik();
    ToolBar1 = C->AracCubugu();
    ToolButtonKartiniAc =
        C->AcDugmesi({"ToolButtonKartiniAc", QStringLiteral("Kartını Aç"), QStringLiteral("Kartını Aç")}, false);
    ToolButtonFotoKaydet =
        C->AracDugmesi({"ToolButtonFotoKaydet", QStringLiteral("Foto Kaydet"), QStringLiteral("Foto Kaydet")});
    ToolButtonMakbuzYazdir =
        C->AracDugmesi({"ToolButtonMakbuzYazdir", QStringLiteral("Makbuz Yazdır"), QStringLiteral("Makbuz Yazdır")});
    ToolButtonTablo = C->TabloDugmesi();
    ToolButtonYazdir = C->YazdirDugmesi();
    ToolButtonALT =
        C->AracDugmesi({"ToolButtonALT", QStringLiteral("Alt Topl.Yazdır"), QStringLiteral("Alt Toplam Yazdır")});
    ToolButtonKapat = C->KapatDugmesi();
    C->AracDuzeni()->addStretch();
    // The receipt button is created but hidden; nothing here shows it.
    ToolButtonMakbuzYazdir->hide();

    auto* govde = new QHBoxLayout;
    govde->setSpacing(2);
    auto* sol = new QVBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabFiltre = filtreSayfasi();
    PageControl1->addTab(TabFiltre, QStringLiteral("Filtre"));

    TabSiralama = new QWidget;
    TabSiralama->setObjectName(QStringLiteral("TabSiralama"));
    auto* sd = new QGridLayout(TabSiralama);
    // Seven choices in one column. The constructor later replaces the default 2 with the stored
    // choice.
    RadioGroupSIRA = radyoGrubu(TabSiralama, sd, 0, "RadioGroupSIRA", QStringLiteral("Sıralama"), kSiralar, 7, 2);
    CheckBoxSira = new QCheckBox(QStringLiteral("Sıralamayı Ters Çevir"), TabSiralama);
    CheckBoxSira->setObjectName(QStringLiteral("CheckBoxSira"));
    sd->addWidget(CheckBoxSira, 1, 0, 1, 4);
    sd->setRowStretch(2, 1);
    PageControl1->addTab(TabSiralama, QStringLiteral("Sıralama"));

    TabPersonel = new QWidget;
    TabPersonel->setObjectName(QStringLiteral("TabPersonel"));
    auto* pd = new QGridLayout(TabPersonel);
    ComboGiren = new QComboBox(TabPersonel);
    ComboGiren->setObjectName(QStringLiteral("ComboGiren"));
    ComboCikan = new QComboBox(TabPersonel);
    ComboCikan->setObjectName(QStringLiteral("ComboCikan"));
    pd->addWidget(new QLabel(QStringLiteral("Giriş Yapan Personel"), TabPersonel), 0, 0);
    pd->addWidget(ComboGiren, 1, 0);
    pd->addWidget(new QLabel(QStringLiteral("Çıkış Yapan Personel"), TabPersonel), 2, 0);
    pd->addWidget(ComboCikan, 3, 0);
    pd->setRowStretch(4, 1);
    PageControl1->addTab(TabPersonel, QStringLiteral("Personel"));
    PageControl1->setFixedWidth(380);
    sol->addWidget(PageControl1, 1);

    auto* komutlar = new QHBoxLayout;
    const auto k = C->Komutlar(this, komutlar, liste::KomutlarIpucuTuslu());
    // The command buttons come back in the same order that KomutlariBagla binds their actions:
    // filter, all, clear.
    IQGrapFiltrele = k[0];
    IQGrapHepsi = k[1];
    IQGrapTemizle = k[2];
    sol->addLayout(komutlar);
    govde->addLayout(sol);

    auto* sag = new QVBoxLayout;
    MVRXDBGrid1 = C->Grid(&v.HareketAra_Ds,
                          {{"GIREN", "Giriş Yapan"},         {"CIKAN", "Çıkış Yapan"},
                           {"PLAKA", "Plaka"},               {"GIRISTARIHI", "Giriş Tarihi"},
                           {"GIRISSAATI", "Giriş Saati"},    {"CIKISTARIHI", "Çıkış Tarihi"},
                           {"CIKISSAATI", "Çıkış Saati"},    {"YIKAMA", "Yıkama"},
                           {"EKUCRET", "Ek Ücret"},          {"TOPLAMUCRET", "Toplam Ücret"},
                           {"ODENEN", "Ödenen Tutar"},       {"ODEMESEKLI", "Ödeme Şekli"},
                           {"ACIKLAMA", "Açıklama"},         {"ACIKLA", "Ek Bilgi (Açıklama)"},
                           {"HAREKETKODU", "Fiş Kodu"},      {"UCR_TURU_C", "Ücretlendirme"},
                           {"OZEL_TANIM1", "Özel Tanım-1"},  {"OZEL_TANIM2", "Özel Tanım-2"}},
                          90);
    liste::PersonelKolonlari(MVRXDBGrid1);
    C->SatirRenkleri(
        [&v](int Satir) {
            db::DataSet& q = v.HareketAra_Ds;
            db::Field* f = q.active() ? q.findField(QStringLiteral("ODEMETURU")) : nullptr;
            const QVariant o = f && Satir < q.recordCount() ? q.fieldValue(Satir, f->index()) : QVariant();
            return o.isValid() && !o.isNull() && o.toInt() == -2 ? QColor(255, 187, 187) : QColor(255, 243, 206);
        },
        liste::PersonelAlanlari());
    sag->addWidget(MVRXDBGrid1, 1);

    auto* alt = new QHBoxLayout;
    ButtonAltToplam = new QPushButton(QStringLiteral("Alt Toplam Hesapla"), this);
    ButtonAltToplam->setObjectName(QStringLiteral("ButtonAltToplam"));
    ButtonAltToplam->setAutoDefault(false);
    alt->addWidget(ButtonAltToplam);
    auto toplam = [&](const char* Ad, const QString& Baslik) {
        alt->addWidget(new QLabel(Baslik, this));
        auto* l = new QLabel(QStringLiteral("....."), this);
        l->setObjectName(QString::fromLatin1(Ad));
        l->setMinimumWidth(90);
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        alt->addWidget(l);
        return l;
    };
    LabelUcretToplami = toplam("LabelUcretToplami", QStringLiteral("Ücret Toplamı :"));
    LabelTahsilEdilen = toplam("LabelTahsilEdilen", QStringLiteral("Tahsil Edilen Tutar :"));
    LabelTahsilEdilmeyen = toplam("LabelTahsilEdilmeyen", QStringLiteral("Tahsil Edilmeyen :"));
    alt->addStretch();
    sag->addLayout(alt);
    govde->addLayout(sag, 1);
    C->Duzen()->addLayout(govde, 1);

    StatusBar1 = C->DurumCubugu(false, false);
    StatusBar1->addWidget(new QLabel(QStringLiteral(" Listelenen Kayıt Sayısı"), StatusBar1));
    ButtonSayi = C->SayiDugmesi("ButtonSayi");
    LabelKayitSayisi = new QLabel(StatusBar1);
    LabelKayitSayisi->setObjectName(QStringLiteral("LabelKayitSayisi"));
    LabelKayitSayisi->setMinimumWidth(80);
    StatusBar1->addWidget(LabelKayitSayisi, 1);

    EditPlaka->OnBtnClick = [this](QObject*) { ui::runGuarded([this] { EditPlakaButtonClick(); }); };

    const auto filtrele = [this] { IQGrapFiltreleClick(); };
    const auto sayi = [this] { SayiIste(); };
    C->KomutlariBagla({filtrele, [this] { IQGrapHepsiClick(); }, [this] { Temizle(); }});
    C->KaydiAcar([this] { ToolButtonKartiniAcClick(); });
    C->Tikla(ButtonAltToplam, [this] { AltToplamIste(); });
    C->Tikla(ButtonSayi, sayi);
    C->Tikla(ToolButtonFotoKaydet, [this] { ToolButtonFotoKaydetClick(); });
    // F6 asks for the row count, like the "?" button.
    C->Kisayol(QKeySequence(Qt::Key_F6), sayi);
    C->EnterFiltreler({EditPlaka, EditOzelTanim1, EditOzelTanim2}, filtrele);
    C->EnterTutulur();
    C->IlkGosterimde([this] { FormShow(); });
    C->RaporaBagla();

    if (RaporServisi) {
        RaporServisi->OzelRaporBagla(ToolButtonALT);
        // The receipt layouts print from the row's subscriber.
        connect(ToolButtonMakbuzYazdir, &QToolButton::clicked, this, [this] {
            if (ui::runGuarded([this] { ToolButtonMakbuzYazdirClick(); }) && RaporServisi)
                RaporServisi->OzelRaporAc(ToolBar1, ToolButtonMakbuzYazdir->mapToGlobal(
                                                QPoint(0, ToolButtonMakbuzYazdir->height())));
        });
    }
}

THareketFiltresi TF_HareketF::Filtre() const {
    THareketFiltresi f;
    f.Plaka = EditPlaka->text();
    const int islem = RadioGroupISLEM->checkedId();
    // When no button is checked, each radio group falls back to its "Hepsi" or default id.
    f.Islem = static_cast<THareketIslem>(islem >= 0 ? islem : 9);
    f.Giren = ComboGiren->currentText();
    f.Cikan = ComboCikan->currentText();
    const int t = ComboTarife->currentIndex();
    // The last combo item is "TÜMÜ", so choosing it leaves f.Tarife unset. For example, with 3
    // tariffs plus "TÜMÜ", index 3 sets nothing, while index 1 takes TarifeKodlari[1].
    if (t >= 0 && t < ComboTarife->count() - 1 && t < TarifeKodlari.size())
        f.Tarife = TarifeKodlari.at(t);
    f.OzelTanim1 = EditOzelTanim1->text();
    f.OzelTanim2 = EditOzelTanim2->text();
    const int y = RadioGroupYIKAMA->checkedId();
    f.Yikama = static_cast<THareketYikama>(y >= 0 ? y : 3);
    f.GirisBas = liste::Sinir(DateEditGiris1, TimeEditGiris1);
    f.GirisBit = liste::Sinir(DateEditGiris2, TimeEditGiris2);
    f.CikisBas = liste::Sinir(DateEditCikis1, TimeEditCikis1);
    f.CikisBit = liste::Sinir(DateEditCikis2, TimeEditCikis2);
    const int s = RadioGroupSIRA->checkedId();
    f.Sira = static_cast<THareketSira>(s >= 0 ? s : 2);
    f.Ters = CheckBoxSira->isChecked();
    return f;
}

// Runs when the dialog is first shown. It refreshes the staff lists, the visible buttons and the
// free definition captions, rebuilds the tariff list, and ends by resetting every filter.
void TF_HareketF::FormShow() {
    setWindowState(windowState() | Qt::WindowMaximized);
    PageControl1->setCurrentWidget(TabFiltre);
    setWindowTitle(baslik());
    MVFormHeader1->SetTitle(baslik());
    if (FormAcici) {
        const QString oge = Gunluk ? QStringLiteral("Tmkursiyerler3") : QStringLiteral("AraKayd1");
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(oge));
        RaporServisi->RaporGridSakla(MVRXDBGrid1);
    }
    liste::PersonelDoldur(ComboGiren);
    liste::PersonelDoldur(ComboCikan);
    const bool kart = YetkiliGiris || YetkiVarMi(QStringLiteral("HAREKETGORME"));
    ToolButtonKartiniAc->setVisible(kart);
    // Photo export is offered only with plate recognition on in the settings and the PLAKA_EXPORT
    // permission.
    const bool pts = KayitPenceresi && TPtsAyarlari::Oku(ProgramOturumu().FsAyar).PTSKULLAN && YetkiVarMi(QStringLiteral("PLAKA_EXPORT"));
    ToolButtonFotoKaydet->setVisible(pts);
    ToolButtonFotoKaydet->setEnabled(pts);
    // The free definitions are named as on the main window.
    if (KayitPenceresi && KayitPenceresi->TanimBasligi(1) && KayitPenceresi->TanimBasligi(2)) {
        LabelOzelTanim1->setText(*KayitPenceresi->TanimBasligi(1));
        LabelOzelTanim2->setText(*KayitPenceresi->TanimBasligi(2));
    }
    for (int i = 0; i < MVRXDBGrid1->columnCount(); ++i) {
        TColumn c = MVRXDBGrid1->column(i);
        if (c.FieldName == QLatin1String("OZEL_TANIM1") || c.FieldName == QLatin1String("OZEL_TANIM2")) {
            // The last character of the field name picks the label. Grid columns are copied out,
            // renamed and written back.
            c.Title.Caption = (c.FieldName.endsWith(u'1') ? LabelOzelTanim1 : LabelOzelTanim2)->text();
            MVRXDBGrid1->setColumn(i, c);
        }
    }
    // The main window's tariffs, and "TÜMÜ" for every tariff.
    ComboTarife->clear();
    TarifeKodlari.clear();
    if (KayitPenceresi) {
        for (const QString& ad : KayitPenceresi->UcretTuruAdlari())
            ComboTarife->addItem(ad);
        TarifeKodlari = KayitPenceresi->UcretTuruKodlari();
    }
    // Pads the codes with empty strings so each combo index still maps to a code. For example, 3
    // names and 2 codes give a third, empty code, and "TÜMÜ" then sits at index 3 in both lists.
    while (TarifeKodlari.size() < ComboTarife->count())
        TarifeKodlari << QString();
    ComboTarife->addItem(QStringLiteral("TÜMÜ"));
    TarifeKodlari << QStringLiteral("TÜMÜ");
    Temizle();
}

// Resets every filter to "everything": no plate, dates or times, the first staff entries, "TÜMÜ"
// and both "Hepsi" choices. The daily report instead preselects the program date, on entry when
// PesinCalisma holds and on exit otherwise.
void TF_HareketF::Temizle() {
    EditPlaka->clear();
    RadioGroupISLEM->button(9)->setChecked(true);
    for (TMvFiltreDateEdit* e : {DateEditGiris1, DateEditGiris2, DateEditCikis1, DateEditCikis2})
        e->Clear();
    for (TMvTimeEdit* e : {TimeEditGiris1, TimeEditGiris2, TimeEditCikis1, TimeEditCikis2})
        e->SetTime(TMvTimeEdit::BlankTime);
    if (Gunluk) {
        if (PesinCalisma) {
            DateEditGiris1->SetDate(ProgramTarihi);
            DateEditGiris2->SetDate(ProgramTarihi);
        } else {
            DateEditCikis1->SetDate(ProgramTarihi);
            DateEditCikis2->SetDate(ProgramTarihi);
        }
    }
    ComboGiren->setCurrentIndex(0);
    ComboCikan->setCurrentIndex(0);
    EditOzelTanim1->clear();
    EditOzelTanim2->clear();
    if (ComboTarife->count() > 0)
        ComboTarife->setCurrentIndex(ComboTarife->count() - 1);
    RadioGroupYIKAMA->button(3)->setChecked(true);
}

void TF_HareketF::IQGrapFiltreleClick() {
    // The guard re-enables the controls and restores the cursor even if opening the query throws.
    db::DataSet& q = D_Genel->HareketAra_Ds;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IslemGoster();
    q.disableControls();
    const auto bitir = qScopeGuard([&] {
        q.enableControls();
        IslemGizle();
        QApplication::restoreOverrideCursor();
    });
    // Figures still being computed for the earlier filters are computed
    // for the new ones instead; those already shown are cleared.
    const bool suruyordu = Toplamlar.Suruyor();
    Toplamlar.Durdur();
    // Cached figures belong to the previous query, so they are discarded before sorgu_ changes.
    sonuc_.reset();
    sorgu_ = HareketListeSorgusu(Filtre());
    liste::Ac(q, sorgu_);
    for (QLabel* l : {LabelUcretToplami, LabelTahsilEdilen, LabelTahsilEdilmeyen})
        l->setText(QStringLiteral("....."));
    LabelKayitSayisi->clear();
    kayitSayisi_ = 0;
    if (suruyordu)
        hesaplat();
    else
        toplamIstendi_ = sayiIstendi_ = false;
}

void TF_HareketF::IQGrapHepsiClick() {
    Temizle();
    IQGrapFiltreleClick();
}

// Computes the subtotals synchronously. The worker serves both the totals and the count, so it is
// stopped only when no count is still waiting on it. If nothing has been filtered yet, a
// default-constructed total is shown.
void TF_HareketF::AltToplamHesapla() {
    toplamIstendi_ = false;
    if (!sayiIstendi_)
        Toplamlar.Durdur();
    THareketToplami toplam;
    if (!sorgu_.Kosul.isEmpty()) {
        db::DataSet& q = D_Genel->HareketAra_Ds;
        toplam = HareketToplami(q.database(), q.transaction(), sorgu_);
    }
    toplamlariGoster(toplam);
}

void TF_HareketF::AltToplamIste() {
    toplamIstendi_ = true;
    hesaplat();
}

void TF_HareketF::SayiIste() {
    sayiIstendi_ = true;
    hesaplat();
}

// Resolves a request in one of four ways: synchronously when never filtered, from the cache when
// present, by waiting when the worker already runs (Hazir will show it), or by starting the worker
// on the connection parameters and the current query.
void TF_HareketF::hesaplat() {
    if (sorgu_.Kosul.isEmpty()) {
        // Never filtered: nothing to wait for.
        if (toplamIstendi_)
            AltToplamHesapla();
        if (sayiIstendi_)
            ButtonSayiClick();
        return;
    }
    if (sonuc_)
        sonucuGoster();
    else if (!Toplamlar.Suruyor())
        Toplamlar.Baslat(D_Genel->Vandrel_DB.params(), sorgu_);
}

// Shows only what was requested (a count-only request leaves the subtotal labels as they are),
// then clears both flags.
void TF_HareketF::sonucuGoster() {
    if (toplamIstendi_)
        toplamlariGoster(*sonuc_);
    if (sayiIstendi_) {
        kayitSayisi_ = static_cast<int>(sonuc_->Sayi);
        LabelKayitSayisi->setText(QString::number(kayitSayisi_));
    }
    toplamIstendi_ = sayiIstendi_ = false;
}

void TF_HareketF::toplamlariGoster(const THareketToplami& T) {
    // What is still uncollected. For example, Ucret 120 and Odenen 100 give 20.
    const double fark = T.Ucret - T.Odenen;
    LabelUcretToplami->setText(text::formatFloat(ParaFormati, T.Ucret));
    LabelTahsilEdilen->setText(text::formatFloat(ParaFormati, T.Odenen));
    LabelTahsilEdilmeyen->setText(text::formatFloat(ParaFormati, fark));
    // The formatted figures and the title are copied into Rx_T, appending its first row or editing
    // the current one, for the subtotal print.
    db::MemTable& t = D_Genel->Rx_T;
    if (!t.active())
        t.open();
    if (t.isEmpty())
        t.append();
    else
        t.edit();
    t.fieldByName(QStringLiteral("TOPLAMUCRET")).setValue(LabelUcretToplami->text());
    t.fieldByName(QStringLiteral("TOPLAMODENEN")).setValue(LabelTahsilEdilen->text());
    t.fieldByName(QStringLiteral("FARK")).setValue(LabelTahsilEdilmeyen->text());
    t.fieldByName(QStringLiteral("RAPORBASLIK")).setValue(baslik());
    t.post();
    // A total that is not whole is never shown as if it were.
    const QString uyari = ParaToplamiUyarisi(T.SinirDisi, {T.Ucret, T.Odenen, fark});
    if (!uyari.isEmpty())
        MesajGoster(uyari, 1);
}

// The count starts at -1, which stays when nothing has been filtered or the query fails. The
// failure is only logged, and an empty result counts as 0.
void TF_HareketF::ButtonSayiClick() {
    sayiIstendi_ = false;
    // As in AltToplamHesapla, the shared worker is stopped only when no subtotal request still
    // waits on it.
    if (!toplamIstendi_)
        Toplamlar.Durdur();
    kayitSayisi_ = -1;
    if (!sorgu_.Kosul.isEmpty()) {
        try {
            const auto satir = liste::TekSatir(D_Genel->HareketAra_Ds,
                                               QStringLiteral("SELECT COUNT(BLHRKKODU) FROM HAREKET\n") + sorgu_.Kosul,
                                               sorgu_.Parametreler);
            kayitSayisi_ = satir.empty() ? 0 : satir[0].toInt();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Movement count failed:" << e.what();
        }
    }
    LabelKayitSayisi->setText(QString::number(kayitSayisi_));
}

void TF_HareketF::ToolButtonKartiniAcClick() {
    // Checks the same permission that decides whether the button is visible.
    if (!(YetkiliGiris || YetkiVarMi(QStringLiteral("HAREKETGORME"))))
        return;
    db::DataSet& q = D_Genel->HareketAra_Ds;
    if (!q.active() || q.isEmpty()) {
        BilgiMesaji(kKayitYok);
        return;
    }
    // The key is taken before the card opens. The list is then filtered again and moved back to
    // the same row by that key.
    const double kod = q.fieldByName(QStringLiteral("BLHRKKODU")).asFloat();
    FormAcGoster(K_HareketF, true);
    IQGrapFiltreleClick();
    q.locate(QStringLiteral("BLHRKKODU"), kod);
}

// Loads the subscribers whose upper-cased plate matches the row's plate, trimmed and upper-cased
// the same way, for the receipt layouts to print from.
void TF_HareketF::ToolButtonMakbuzYazdirClick() {
    db::DataSet& q = D_Genel->HareketAra_Ds;
    if (!q.active() || q.isEmpty())
        return;
    db::DataSet& a = D_Genel->QAbone;
    a.close();
    a.setSelectSql(QStringLiteral("SELECT * FROM ABONE WHERE UPPER(PLAKA)=:PLAKA"));
    a.setParam(QStringLiteral("PLAKA"), TurkceBuyukYaz(q.fieldByName(QStringLiteral("PLAKA")).asString().trimmed()));
    a.open();
}

void TF_HareketF::ToolButtonFotoKaydetClick() {
    if (EvetHayirSor(QStringLiteral("Listedeki işlemlerin plaka fotografları istediğiniz bir klasöre "
                                    "kaydedilecektir.\r\nDevam etmek istiyor musunuz ?")) != IDYES)
        return;
    // A cancelled or blank folder choice stops the export before anything is written.
    const QString klasor = KlasorSor ? KlasorSor() : QString();
    if (klasor.trimmed().isEmpty())
        return;
    db::DataSet& q = D_Genel->HareketAra_Ds;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IslemGoster();
    {
        const auto bitir = qScopeGuard([] {
            QApplication::restoreOverrideCursor();
            IslemGizle();
        });
        // Walks every listed row with the grid controls off, saving each row's "G" picture under
        // FotoDosyaAdi. The inner guard turns the controls back on; the outer one restores the
        // cursor and hides the progress even if a save throws.
        if (q.active() && KayitPenceresi && KayitPenceresi->PlakaResimleri()) {
            q.disableControls();
            const auto ac = qScopeGuard([&] { q.enableControls(); });
            for (q.first(); !q.eof(); q.next())
                KayitPenceresi->PlakaResimleri()->PlakaResmiGoster(
                    q, nullptr,
                    FotoDosyaAdi(klasor, q.fieldByName(QStringLiteral("PLAKA")).asString(),
                                 q.fieldByName(QStringLiteral("BLHRKKODU")).asFloat()),
                    QStringLiteral("G"));
        }
    }
    // The completion message appears whenever the export was confirmed, even if no rows or picture
    // source were available.
    BilgiMesaji(QStringLiteral("Aktarım tamamlandı."));
}

void TF_HareketF::EditPlakaButtonClick() {
    // Cleared first, so an earlier choice is not taken as a new one when the search is closed
    // without choosing.
    AboneAraSecilenPlaka.clear();
    FormAcGoster(A_AboneAraF, true);
    if (!AboneAraSecilenPlaka.isEmpty()) {
        EditPlaka->setText(AboneAraSecilenPlaka);
        IQGrapFiltreleClick();
    }
}

void TF_HareketF::done(int r) {
    // The sort id and the reverse box are stored on every close. The save is guarded so a failed
    // write cannot keep the dialog from closing.
    FormStorage1.WriteValue(kSira, QString::number(RadioGroupSIRA->checkedId()));
    FormStorage1.WriteValue(kTers, CheckBoxSira->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ui::runGuarded([this] { FormStorage1.SaveValues(); });
    D_Genel->HareketAra_Ds.close();
    D_Genel->QAbone.close();
    QDialog::done(r);
}
