// Manual vehicle entry and exit: the entry panel of the main window, the
// plate box's Enter handler with its checks, the movement locators, the
// plate whitelist, the subscriber check and the customer-screen update.
#include "mainwindow/AnaFormU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "mainwindow/F_MusteriBilgiU.h"
#include "mainwindow/K_OdemeU.h"
#include "mainwindow/UcretHesaplaU.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/IoError.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FormatFloat.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

int GirisBeklemeSayaci = 0;
QStringList PlakaListesi;
int SonAboneDurumu = -1;
bool PesinCalisma = false;
bool BilgiDegistirmeModu = false;
db::DataSetBase* FisVeriSeti = nullptr;
QString RaporAyarDosyasi;
QString AboneAdi;
QString AboneSoyadi;
QString AboneIsyeri;

namespace {

const QString kIslemYapilamaz = QStringLiteral("Bu numara ile işlem yapılamaz.");

QString metin(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
double sayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }

QVariant ayar(const char* alan) { return TAnaF::ParkAyari(alan); }
QString ayarMetni(const char* alan) { return ayar(alan).toString(); }
int ayarSayi(const char* alan) { return TAnaF::ParkAyariSayi(alan); }

QString paraMetni(double tutar) { return text::formatFloat(ParaFormati, tutar); }

// A tariff's daily price: the latest dated version's when the tariff uses
// dated versions, else its own. False when the tariff is not listed.
bool gunlukFiyat(double tarifeKodu, double& fiyat) {
    TD_Genel& v = *D_Genel;
    YenidenAc(v.QTarife);
    if (!v.QTarife.locate(QStringLiteral("BLUCRKODU"), tarifeKodu))
        return false;
    fiyat = v.QTarife.fieldByName(QStringLiteral("GUNLUK")).asFloat();
    if (v.QTarife.fieldByName(QStringLiteral("DETAY_KULLAN")).asInteger() == 2) {
        if (!v.QTarifeDT.active())
            v.QTarifeDT.open();
        v.QTarifeDT.fetchAll();
        if (!v.QTarifeDT.isEmpty()) {
            v.QTarifeDT.last();
            fiyat = v.QTarifeDT.fieldByName(QStringLiteral("GUNLUK")).asFloat();
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The entry panel

void TAnaF::GirisPaneliniOlustur(QWidget* Ust) {
    // The top panel places its three panels itself (PanelTopResize); its
    // height follows the entry panel's, so that the window's layout gives
    // every control of the entry panel its room (the warning line included
    // while it shows).
    struct UstPanel : QWidget {
        using QWidget::QWidget;
        QWidget* Icerik = nullptr;
        QSize sizeHint() const override {
            const QSize h = Icerik ? Icerik->sizeHint() : QSize();
            return {h.width(), std::max(h.height(), minimumHeight())};
        }
        QSize minimumSizeHint() const override {
            const QSize h = Icerik ? Icerik->minimumSizeHint() : QSize();
            return {h.width(), std::max(h.height(), minimumHeight())};
        }
        bool event(QEvent* e) override {
            // the entry panel's size hint changed
            if (e->type() == QEvent::LayoutRequest)
                updateGeometry();
            return QWidget::event(e);
        }
    };
    auto* ustPanel = new UstPanel(Ust);
    PanelTop = ustPanel;
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setMinimumHeight(190);
    PanelTop->installEventFilter(this);

    PanGIRIS = new QWidget(PanelTop);
    PanGIRIS->setObjectName(QStringLiteral("PanGIRIS"));
    panCIKIS = new QWidget(PanelTop);
    panCIKIS->setObjectName(QStringLiteral("panCIKIS"));
    EditPlakaPtsCikis = new QLineEdit(panCIKIS);
    EditPlakaPtsCikis->setObjectName(QStringLiteral("EditPlakaPtsCikis"));
    (new QVBoxLayout(panCIKIS))->addWidget(EditPlakaPtsCikis);
    panCIKIS->hide();

    PanPlakaGir = new QWidget(PanelTop);
    PanPlakaGir->setObjectName(QStringLiteral("PanPlakaGir"));
    PanPlakaGir->setFixedWidth(520);
    ustPanel->Icerik = PanPlakaGir;
    auto* g = new QGridLayout(PanPlakaGir);

    Label3D1 = new QLabel(QStringLiteral("PLAKA"), PanPlakaGir);
    Label3D1->setObjectName(QStringLiteral("Label3D1"));
    Label3D1->installEventFilter(this);
    EditPlaka->setParent(PanPlakaGir);
    QFont f = EditPlaka->font();
    f.setPointSize(20);
    f.setBold(true);
    EditPlaka->setFont(f);
    EditPlaka->setMaxLength(15);
    // Text that code page 1254 cannot hold never reaches the movement: an
    // edit that brings such a character in is undone with a message, and
    // the box keeps its text from before.
    auto kodSayfasiDenetle = [](QLineEdit* Kutu) {
        auto onceki = std::make_shared<QString>(Kutu->text());
        QObject::connect(Kutu, &QLineEdit::textChanged, Kutu, [onceki](const QString& t) {
            if (text::fitsCp1254(t))
                *onceki = t;
        });
        QObject::connect(Kutu, &QLineEdit::textEdited, Kutu, [Kutu, onceki](const QString& t) {
            const QString ret = text::cp1254Refusal(t);
            if (ret.isEmpty())
                return;
            const int imlec = Kutu->cursorPosition() - int(t.size() - onceki->size());
            Kutu->setText(*onceki);
            Kutu->setCursorPosition(std::clamp(imlec, 0, int(onceki->size())));
            ui::Messages::ask(QStringLiteral("Bilgi"), ret, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                              ui::Messages::Answer::Ok);
        });
    };
    kodSayfasiDenetle(EditPlaka);
    connect(EditPlaka, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!text::fitsCp1254(t))
            return;
        const QString b = TurkceBuyukYaz(t);
        if (b != t) {
            const int imlec = EditPlaka->cursorPosition();
            EditPlaka->setText(b);
            EditPlaka->setCursorPosition(imlec);
        }
    });
    EditPlaka->installEventFilter(this);

    LabelUYARI = new QLabel(PanPlakaGir);
    LabelUYARI->setObjectName(QStringLiteral("LabelUYARI"));
    LabelUYARI->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelUYARI->hide();

    RadioGroupGiris = new QGroupBox(QStringLiteral("Giriş Nedeni"), PanPlakaGir);
    RadioGroupGiris->setObjectName(QStringLiteral("RadioGroupGiris"));
    RadioGroupGirisDugmeleri = new QButtonGroup(RadioGroupGiris);
    auto* rg = new QVBoxLayout(RadioGroupGiris);
    const QStringList nedenler = {QStringLiteral("Normal"), QStringLiteral("İç Yıkama"), QStringLiteral("Dış Yıkama"),
                                  QStringLiteral("İç ve Dış Yıkama")};
    for (int i = 0; i < nedenler.size(); ++i) {
        auto* r = new QRadioButton(nedenler[i], RadioGroupGiris);
        RadioGroupGirisDugmeleri->addButton(r, i);
        rg->addWidget(r);
    }
    RadioGroupGirisDugmeleri->button(0)->setChecked(true);

    auto* ekBilgi = new QGroupBox(QStringLiteral("Ek Bilgi (Açıklama)"), PanPlakaGir);
    MemoACIKLA = new QPlainTextEdit(ekBilgi);
    MemoACIKLA->setObjectName(QStringLiteral("MemoACIKLA"));
    MemoACIKLA->setToolTip(QStringLiteral("Giriş İçin (Ctrl+Enter)"));
    {
        // two lines at least, three at most, in the note's own font
        const int kenar = 2 * (MemoACIKLA->frameWidth() + qCeil(MemoACIKLA->document()->documentMargin()));
        const int satir = MemoACIKLA->fontMetrics().lineSpacing();
        MemoACIKLA->setMinimumHeight(2 * satir + kenar);
        MemoACIKLA->setMaximumHeight(3 * satir + kenar);
    }
    (new QVBoxLayout(ekBilgi))->addWidget(MemoACIKLA);
    {
        auto onceki = std::make_shared<QString>();
        connect(MemoACIKLA, &QPlainTextEdit::textChanged, this, [this, onceki] {
            const QString t = MemoACIKLA->toPlainText();
            const QString ret = text::cp1254Refusal(t);
            if (ret.isEmpty()) {
                *onceki = t;
                return;
            }
            const int imlec = MemoACIKLA->textCursor().position() - int(t.size() - onceki->size());
            MemoACIKLA->setPlainText(*onceki);
            QTextCursor c = MemoACIKLA->textCursor();
            c.setPosition(std::clamp(imlec, 0, int(onceki->size())));
            MemoACIKLA->setTextCursor(c);
            ui::Messages::ask(QStringLiteral("Bilgi"), ret, ui::Messages::Buttons::Ok, ui::Messages::Icon::Warning,
                              ui::Messages::Answer::Ok);
        });
    }

    LabelTANIM1 = new QLabel(QStringLiteral("Özel Tanım - 1"), PanPlakaGir);
    LabelTANIM1->setObjectName(QStringLiteral("LabelTANIM1"));
    LabelTANIM1->installEventFilter(this);
    LabelTANIM2 = new QLabel(QStringLiteral("Özel Tanım - 2"), PanPlakaGir);
    LabelTANIM2->setObjectName(QStringLiteral("LabelTANIM2"));
    LabelTANIM2->installEventFilter(this);
    EditTANIM1 = new QLineEdit(PanPlakaGir);
    EditTANIM1->setObjectName(QStringLiteral("EditTANIM1"));
    EditTANIM1->setMaxLength(100);
    EditTANIM1->installEventFilter(this);
    EditTANIM2 = new QLineEdit(PanPlakaGir);
    EditTANIM2->setObjectName(QStringLiteral("EditTANIM2"));
    EditTANIM2->setMaxLength(100);
    EditTANIM2->installEventFilter(this);
    kodSayfasiDenetle(EditTANIM1);
    kodSayfasiDenetle(EditTANIM2);

    ComboUCRET = new QComboBox(PanPlakaGir);
    ComboUCRET->setObjectName(QStringLiteral("ComboUCRET"));
    ComboUCRET->installEventFilter(this);

    PanelAbone = new QWidget(PanPlakaGir);
    PanelAbone->setObjectName(QStringLiteral("PanelAbone"));
    PanelAbone->setAutoFillBackground(true);
    auto* ab = new QVBoxLayout(PanelAbone);
    for (QLabel** l : {&LabelAdi, &LabelSoyadi, &LabelIsyeri, &LabelKalan}) {
        *l = new QLabel(PanelAbone);
        ab->addWidget(*l);
    }
    LabelAdi->setObjectName(QStringLiteral("LabelAdi"));
    LabelSoyadi->setObjectName(QStringLiteral("LabelSoyadi"));
    LabelIsyeri->setObjectName(QStringLiteral("LabelIsyeri"));
    LabelKalan->setObjectName(QStringLiteral("LabelKalan"));
    PanelAbone->hide();
    PanelPesinCikisBilgi = new QLabel(QStringLiteral("PEŞİN ÖDEME ÇIKIŞI YAPILDI"), PanPlakaGir);
    PanelPesinCikisBilgi->setObjectName(QStringLiteral("PanelPesinCikisBilgi"));
    PanelPesinCikisBilgi->setAlignment(Qt::AlignCenter);
    PanelPesinCikisBilgi->hide();

    // The warning line and the prepaid-exit notice have rows of their own
    // (both show after a prepaid exit); a hidden one takes no room.
    g->addWidget(Label3D1, 0, 0);
    g->addWidget(EditPlaka, 0, 1, 1, 2);
    g->addWidget(LabelUYARI, 1, 0, 1, 3);
    g->addWidget(PanelPesinCikisBilgi, 2, 0, 1, 3);
    g->addWidget(RadioGroupGiris, 3, 0, 3, 1);
    g->addWidget(ComboUCRET, 3, 1, 1, 2);
    g->addWidget(LabelTANIM1, 4, 1);
    g->addWidget(EditTANIM1, 4, 2);
    g->addWidget(LabelTANIM2, 5, 1);
    g->addWidget(EditTANIM2, 5, 2);
    g->addWidget(ekBilgi, 6, 0, 1, 3);
    g->addWidget(PanelAbone, 3, 1, 3, 2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });

    auto* plakaPress = new QAction(QStringLiteral("PlakaPress"), this);
    plakaPress->setObjectName(QStringLiteral("PlakaPress"));
    plakaPress->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    plakaPress->setShortcutContext(Qt::WindowShortcut);
    connect(plakaPress, &QAction::triggered, this, [this] { ui::runGuarded([this] { PlakaPressExecute(); }); });
    addAction(plakaPress);

    ComDataPacketPts = new QObject(this);
    ComDataPacketPts->setObjectName(QStringLiteral("ComDataPacketPts"));
}

int TAnaF::GirisNedeni() const { return RadioGroupGirisDugmeleri->checkedId(); }

void TAnaF::GirisNedeniSec(int Indeks) {
    if (QAbstractButton* b = RadioGroupGirisDugmeleri->button(Indeks))
        b->setChecked(true);
}

double TAnaF::SeciliUcretKodu() const {
    const int i = ComboUCRET->currentIndex();
    return i >= 0 && i < UcretKodlari.size() ? UcretKodlari[i].toDouble() : 0;
}

bool TAnaF::UcretTuruSec(double Kod) {
    for (int i = 0; i < UcretKodlari.size(); ++i)
        if (UcretKodlari[i].toDouble() == Kod) {
            ComboUCRET->setCurrentIndex(i);
            return true;
        }
    return false;
}

void TAnaF::ComboUCRETEnter() {
    QStringList isimler;
    UcretKodlari.clear();
    TarifeListesiDoldur(nullptr, &isimler, &UcretKodlari);
    ComboUCRET->clear();
    ComboUCRET->addItems(isimler);
    if (ComboUCRET->count() > 0)
        ComboUCRET->setCurrentIndex(0);
    ZamanliTarife();
}

void TAnaF::IlkUcretTuruSec() {
    if (ComboUCRET->count() > 0 && ComboUCRET->isEnabled())
        ComboUCRET->setCurrentIndex(0);
}

void TAnaF::GirisPaneliTemizle() {
    EditPlaka->clear();
    MemoACIKLA->clear();
    EditTANIM1->clear();
    EditTANIM2->clear();
    IlkUcretTuruSec();
}

void TAnaF::Label3D1DblClick() { GirisPaneliTemizle(); }

void TAnaF::LabelTANIM1DblClick() {
    bool ok = false;
    const QString s = QInputDialog::getText(this, QStringLiteral("Bilgi Değiştir"),
                                            QStringLiteral("Yeni Başlık değerini giriniz"), QLineEdit::Normal,
                                            LabelTANIM1->text(), &ok);
    if (ok)
        LabelTANIM1->setText(s);
}

void TAnaF::LabelTANIM2DblClick() {
    bool ok = false;
    const QString s = QInputDialog::getText(this, QStringLiteral("Bilgi Değiştir"),
                                            QStringLiteral("Yeni Başlık değerini giriniz"), QLineEdit::Normal,
                                            LabelTANIM2->text(), &ok);
    if (ok)
        LabelTANIM2->setText(s);
}

void TAnaF::Timer1Timer() {
    Timer1->stop();
    PanelAbone->hide();
    PanelPesinCikisBilgi->hide();
}

void TAnaF::PanelTopResize() {
    const int yarim = (PanelTop->width() - PanPlakaGir->width()) / 2;
    const int h = PanelTop->height();
    PanPlakaGir->setGeometry(yarim, 0, PanPlakaGir->width(), h);
    PanGIRIS->setGeometry(yarim - yarim, 0, yarim, h);
    panCIKIS->setGeometry(yarim + PanPlakaGir->width(), 0, yarim, h);
}

// ---------------------------------------------------------------------------
// Locators

bool TAnaF::HrkLocate(const QString& Alan, const QString& Deger) {
    db::DataSet& h = D_Genel->Hareket_Ds;
    h.close();
    h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE ARACDURUM='I'\nAND UPPER(") + Alan + ')' +
                   SqlKosulOperator(Deger, 0));
    h.open();
    return !h.isEmpty();
}

bool TAnaF::HareketSorgula(const QString& Alan, const QString& Deger) {
    db::DataSet& h = D_Genel->Hareket_Ds;
    h.close();
    h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE 1=1\nAND ") + Alan + SqlKosulOperator(Deger, 0));
    h.open();
    return !h.isEmpty();
}

bool TAnaF::AboneGirisSorgula(const QString& Alan, const QString& Deger) {
    db::DataSet& h = D_Genel->AboneGiris_Ds;
    h.close();
    h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET WHERE ARACDURUM='I'\nAND UPPER(") + Alan + ')' +
                   SqlKosulOperator(Deger, 0));
    h.open();
    return !h.isEmpty();
}

// ---------------------------------------------------------------------------
// Plate format and whitelist

bool TAnaF::PlakaKontrol(const QString& Plaka) {
    if (Plaka.size() < 3)
        return false;
    // The province number converts as an integer (blanks around it and a
    // sign are what the conversion takes).
    bool ok = false;
    Plaka.left(2).trimmed().toInt(&ok);
    if (!ok)
        return false;
    if (Plaka.at(2) != ' ')
        return false;
    const QString kalan = Plaka.mid(3);
    const int bosluk = kalan.indexOf(' ');
    if (bosluk < 0)
        return false;
    const QString harfler = kalan.left(bosluk);
    for (QChar c : harfler)
        if (c < 'A' || c > 'Z')
            return false;
    const QString rakamlar = kalan.mid(bosluk + 1);
    if (rakamlar.size() < 2 || rakamlar.size() > 4)
        return false;
    for (QChar c : rakamlar)
        if (c < '0' || c > '9')
            return false;
    return !harfler.isEmpty() || rakamlar.size() == 4;
}

void TAnaF::PlakaListesiYukle() {
    PlakaListesi.clear();
    QFile f(QDir(ProgramKlasoru()).filePath(QStringLiteral("plakalar.txt")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QString metin = text::fromCp1254(f.readAll());
    PlakaListesi = metin.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!PlakaListesi.isEmpty() && PlakaListesi.last().isEmpty())
        PlakaListesi.removeLast();
}

namespace {

int plakaSatiri(const QString& Metin) {
    for (int i = 0; i < PlakaListesi.size(); ++i)
        if (PlakaListesi[i].compare(Metin, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Marks the line and writes the list back; a list that cannot be written
// is an error of its own (the pass must not be lost silently).
void plakaIsaretle(int Satir) {
    PlakaListesi[Satir].prepend('*');
    QByteArray veri;
    for (const QString& s : PlakaListesi)
        veri += text::toCp1254(s) + "\r\n";
    if (QString hata; !sys::writeWholeFile(QDir(ProgramKlasoru()).filePath(QStringLiteral("plakalar.txt")), veri, &hata))
        throw sys::IoError(QStringLiteral("plakalar.txt yazılamadı: ") + hata);
}

// The same once the movement is stored: the entry or exit goes on (barrier,
// ticket), and the operator is told that the list on disk lacks the mark.
void kayittanSonraIsaretle(int Satir) {
    try {
        plakaIsaretle(Satir);
    } catch (const sys::IoError& e) {
        MesajKutusu(QString::fromStdString(e.what()), QStringLiteral("Hata"), MB_OK + MB_ICONHAND);
    }
}

} // namespace

bool TAnaF::PlakaListeKontrol(const QString& Metin) {
    if (PlakaListesi.isEmpty())
        return true;
    const int i = plakaSatiri(Metin);
    if (i < 0)
        return false;
    plakaIsaretle(i);
    return true;
}

// ---------------------------------------------------------------------------
// Subscriber check

void TAnaF::AboneBilgiTemizle() {
    AboneBilgi = TAboneInfoRec();
    AboneBilgi.TarifeKodu = static_cast<int>(SeciliUcretKodu());
}

int TAnaF::AboneKontrol(const QString& Anahtar, double& KalanGun, bool Kartla) {
    AboneBilgiTemizle();
    KalanGun = 0;
    TD_Genel& v = *D_Genel;
    const char* alan = Kartla ? "KARTNO" : "PLAKA";
    db::TransactionParams salt;
    salt.readOnly = true;
    db::Transaction tr(v.Vandrel_DB, salt);
    tr.start();
    db::Statement q(v.Vandrel_DB, &tr);
    q.prepare(QStringLiteral("SELECT ABONE.*, ARAC.PLAKA AS PLAKA1, ARAC.KARTNO AS KARTNO1, ARAC.SOFOR AS SOFOR FROM ABONE "
                             "LEFT JOIN ARAC ON (ABONE.BLABONEKODU=ARAC.BLABONEKODU) "
                             "WHERE UPPER(ABONE.%1)=:ANAHTAR OR UPPER(ARAC.%1)=:ANAHTAR")
                  .arg(QLatin1String(alan)));
    // Only the letters a to z are raised, as the stored keys were.
    QString buyuk = Anahtar;
    for (QChar& c : buyuk)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    q.setParam(QStringLiteral("ANAHTAR"), buyuk);
    q.execute();
    if (!q.fetch()) {
        q.close();
        tr.commit();
        return -1;
    }
    auto deger = [&](const char* ad) { return q.value(QString::fromLatin1(ad)); };
    AboneBilgi.AboneKodu = deger("BLABONEKODU").toDouble();
    AboneBilgi.AdiSoyadi = deger("ADI").toString() + ' ' + deger("SOYADI").toString();
    AboneBilgi.Aciklama = deger("ACIKLAMA").toString();
    AboneBilgi.Uyar = deger("UYAR").toInt();
    AboneBilgi.Plaka = Anahtar;
    AboneBilgi.TarifeKodu = deger("UCR_TURU").toInt();
    const QDate bitis = deger("ABONELIKBITIS").toDate();
    AboneBilgi.AbonelikBitis = bitis.isValid() ? QDateTime(bitis, QTime(0, 0)) : QDateTime();
    const QString aktif = deger("AKTIF").toString();
    const QVariant sofor = deger("SOFOR");
    const QString kendiPlakasi = deger("PLAKA").toString();
    const QString ad = deger("ADI").toString(), soyad = deger("SOYADI").toString();
    const QString isyeri = deger("ISYERIADI").toString();
    const int parkGirisi = deger("PARKGIRISI").isNull() ? 3 : deger("PARKGIRISI").toInt();
    q.close();
    tr.commit();
    v.AboneYikamaHakki(false, AboneBilgi, AboneBilgi.AboneKodu);

    const QDate bugun = ProgramTarihi.isValid() ? ProgramTarihi : QDate::currentDate();
    KalanGun = bitis.isValid() ? static_cast<double>(bugun.daysTo(bitis)) : 0;
    if (!bitis.isValid() || bitis <= bugun)
        return 0;
    if (aktif != QLatin1String("1"))
        return 1;
    if (!sofor.isNull() && kendiPlakasi != Anahtar) {
        SonBosluktaBol(sofor.toString(), AboneAdi, AboneSoyadi);
    } else {
        AboneAdi = ad;
        AboneSoyadi = soyad;
    }
    AboneIsyeri = isyeri;
    if (AboneBilgi.Plaka.trimmed().isEmpty())
        AboneBilgi.Plaka = kendiPlakasi;
    const int gun = bugun.dayOfWeek();  // 6 Saturday, 7 Sunday
    if ((parkGirisi == 0 && gun == 6) || (parkGirisi == 1 && gun == 7) || (parkGirisi == 2 && gun >= 6))
        return 3;
    return 2;
}

// ---------------------------------------------------------------------------
// Customer screen

void TAnaF::MusteriEkraniGuncelle() {
    if (!F_MusteriBilgiF)
        return;
    db::DataSet& h = D_Genel->Hareket_Ds;
    TMusteriEkranBilgisiRec b;
    MusteriEkranBilgisiSifirla(b);
    const bool abone = AboneBilgi.AboneKodu > 0;
    db::DataSetBase* liste = HareketListesiAcik ? HareketListesiAcik() : nullptr;
    b.Plaka = metin(h, "PLAKA");
    double tutar = 0;
    if (!abone)
        tutar = liste ? liste->fieldByName(QStringLiteral("TOPLAMUCRET")).asFloat()
                      : static_cast<double>(UcretHesapla(&h, sayi(h, "UCR_TURU")));
    b.Tutar = paraMetni(tutar);
    const QDate gt = h.fieldByName(QStringLiteral("GIRISTARIHI")).asDate();
    const QTime gs = h.fieldByName(QStringLiteral("GIRISSAATI")).asTime();
    b.GirisTarihi = QDateTime(gt, QTime(0, 0));
    b.GirisSaati = QDateTime(QDate(1899, 12, 30), gs);
    const QDateTime simdi = QDateTime::currentDateTime();
    b.CikisTarihi = QDateTime(simdi.date(), QTime(0, 0));
    b.CikisSaati = simdi;
    b.Sure = SureMetni(static_cast<int>(std::lround(SureSaniye(gt, simdi.date(), gs, simdi.time()))));
    b.EskiBorc = liste ? 0 : PlakaBakiye(b.Plaka);
    b.BorcDahil = false;
    b.EkUcret = sayi(h, "EKUCRET");
    b.Aciklama = metin(h, "ACIKLA");
    b.Diger = 0;
    b.ParkUcretiDahil = true;
    const int odeme = h.fieldByName(QStringLiteral("ODEMETURU")).asInteger();
    b.OdemeSekli = odeme == 0   ? QStringLiteral("Nakit")
                   : odeme == 1 ? QStringLiteral("Kredi Kartı")
                                : QStringLiteral("Ücretsiz");
    b.Abone = abone;
    b.Ucretsiz = odeme == -2 || abone;
    b.YikamaTuru = metin(h, "ICDISYIKAMA") == QLatin1String("1")   ? 3
                   : metin(h, "DISYIKAMA") == QLatin1String("1") ? 2
                   : metin(h, "ICYIKAMA") == QLatin1String("1")  ? 1
                                                                  : 0;
    F_MusteriBilgiF->BilgiGoster(b);
}

// ---------------------------------------------------------------------------
// Subscriber payment question

int TAnaF::AboneOdemeAl() {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    QString metin;
    const int tur = v.YikamaTuru(h);
    if (tur != 0 && v.YikamaUcreti(AboneBilgi.TarifeKodu, tur) > 0 && !v.YikamaHakkiVarMi(tur, AboneBilgi))
        metin = QStringLiteral("Yıkama Ücreti");
    if (sayi(h, "EKUCRET") > 0)
        metin = metin.trimmed().isEmpty() ? QStringLiteral("Ek Ücret") : metin + QStringLiteral(" ve Ek Ücret");
    if (metin.trimmed().isEmpty())
        return 0;
    const int cevap = MesajKutusu(QStringLiteral("Abonenin ") + metin + QStringLiteral(" ödemesi gerekiyor.") +
                                      QStringLiteral("\r\n") + QStringLiteral("Şimdi Tahsil Etmek İster misiniz?"),
                                  QStringLiteral("Ödeme Al"), MB_YESNO + MB_ICONQUESTION);
    if (cevap == IDYES)
        return OdemeEkraniGoster(false) == QDialog::Rejected ? -1 : 0;
    v.AboneYikamaUcretiEkle(h, true);
    return 0;
}

// ---------------------------------------------------------------------------
// Enter in the plate box

void TAnaF::AracIslemi(std::function<void()> Islem) {
    if (aracIslemiSuruyor_) {
        bekleyenIslemler_.push_back(std::move(Islem));
        return;
    }
    aracIslemiSuruyor_ = true;
    auto bitir = qScopeGuard([this] {
        aracIslemiSuruyor_ = false;
        if (!bekleyenIslemler_.empty()) {
            auto sonraki = std::move(bekleyenIslemler_.front());
            bekleyenIslemler_.pop_front();
            // The next one runs from the event loop, after this handler has
            // fully returned (and its error, if any, has been shown).
            QTimer::singleShot(0, this, [this, sonraki = std::move(sonraki)]() mutable {
                ui::runGuarded([this, &sonraki] { AracIslemi(std::move(sonraki)); });
            });
        }
    });
    Islem();
}

void TAnaF::PlakaPressExecute() {
    QChar k(13);
    EditPlakaKeyPress(this, k);
}

void TAnaF::KapanisAdimlari() {
    IlkUcretTuruSec();
    DolulukGuncelle();
    if (D_Genel->Hareket_Ds.active())
        D_Genel->Hareket_Ds.fetchAll();
}

void TAnaF::UyariGoster(const QString& Metin) {
    LabelUYARI->setText(Metin);
    LabelUYARI->show();
}

void TAnaF::AbonePaneliGoster(double KalanGun) {
    LabelAdi->setText(AboneAdi);
    LabelSoyadi->setText(AboneSoyadi);
    LabelIsyeri->setText(AboneIsyeri);
    LabelKalan->setText(text::floatToStr(KalanGun) + QStringLiteral(" Gün"));
    Timer1->start();
    PanelAbone->show();
    PanelAbone->raise();
}

void TAnaF::EditPlakaKeyPress(QObject* Sender, QChar& Key) {
    if (Key != QChar(13)) {
        DolulukGuncelle();
        if (D_Genel && D_Genel->Hareket_Ds.active())
            D_Genel->Hareket_Ds.fetchAll();
        return;
    }
    Key = QChar(0);
    // A question of the entry or exit in progress is open: this one takes
    // its turn afterwards, with the plate it came with.
    const QString plaka = EditPlaka->text();
    const int serit = ComDataPacketPtsTag;
    AracIslemi([this, Sender, plaka, serit] {
        EditPlaka->setText(plaka);
        ComDataPacketPtsTag = serit;
        QToolTip::hideText();

        const bool cihazdan = Sender == ComDataPacketPts;
        bool numaraVerildi = false;
        // A signal of the entry loop is a push-button entry: it always
        // gets a number.
        if (cihazdan || (EditPlaka->text().trimmed().isEmpty() && ayarMetni("OTOFISYAZ") == QLatin1String("1") &&
                         ayarMetni("OTOFISNOVER") == QLatin1String("1") && AyarAcik(QStringLiteral("FISYAZ")))) {
            // The number is drawn here and becomes the movement's receipt
            // number too, so no two tickets carry the same number.
            const int no = D_Genel->NewKodu(1, QStringLiteral("FIS_GEN"));
            D_Genel->HazirFisNo = no;
            EditPlaka->setText(SifirDoldur(QString::number(no), ayarMetni("FISBASAMAKSAYI")));
            numaraVerildi = true;
            if (no > 0)
                UcretTuruSec(ayar("OTOGIRISUCR_TURU").toDouble());
        }
        auto fisNoBirak = qScopeGuard([] { D_Genel->HazirFisNo = -1; });

        if (EditPlaka->text().trimmed().isEmpty()) {
            KapanisAdimlari();
            return;
        }
        if (!numaraVerildi && ayarMetni("PLAKAKONTROL") == QLatin1String("1") && !PlakaKontrol(EditPlaka->text())) {
            if (EvetHayirSor(QStringLiteral("Bu plaka standart plaka tanımlarının dışında.\r\nDevam etmek istiyor "
                                            "musunuz")) != IDYES) {
                GirisPaneliTemizle();
                return;
            }
        }
        const int bekleme = ayarSayi("GIRISBEKLEMESURESI");
        if (GirisBeklemeSayaci > 0) {
            GirisBeklemeSayaci = bekleme;
            UyariGoster(QString::number(GirisBeklemeSayaci) +
                        QStringLiteral(" sn içinde yeni bir giriş yapamazsınız !") + QStringLiteral("\r\n") +
                        QStringLiteral("Lütfen bekleyiniz..."));
            GirisPaneliTemizle();
            return;
        }
        GirisBeklemeSayaci = bekleme;

        // A generated number is a new ticket: it never names a vehicle inside.
        if (!numaraVerildi && HrkLocate(QStringLiteral("PLAKA"), TurkceBuyukYaz(EditPlaka->text())))
            AracCikisi();
        else
            AracGirisi(Sender, numaraVerildi);
    });
}

void TAnaF::AracCikisi() {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = metin(h, "PLAKA");
    const double anahtar = sayi(h, "BLHRKKODU");

    // The whitelist pass is used up only by an exit that is completed.
    int listeSatiri = -1;
    if (!PlakaListesi.isEmpty()) {
        listeSatiri = plakaSatiri(QStringLiteral("*") + plaka);
        if (listeSatiri < 0) {
            MesajGoster(kIslemYapilamaz, 2, EditPlaka);
            GirisPaneliTemizle();
            return;
        }
    }
    auto listeyiIsaretle = [&] {
        if (listeSatiri < 0)
            return;
        db::TransactionParams salt;
        salt.readOnly = true;
        db::Transaction tr(v.Vandrel_DB, salt);
        tr.start();
        db::Statement q(v.Vandrel_DB, &tr);
        q.prepare(QStringLiteral("SELECT ARACDURUM FROM HAREKET WHERE BLHRKKODU=:K"));
        q.setParam(QStringLiteral("K"), anahtar);
        q.execute();
        const bool icerde = q.fetch() && q.value(0).toString() == QLatin1String("I");
        q.close();
        tr.commit();
        if (!icerde) {
            const int i = plakaSatiri(QStringLiteral("*") + plaka);
            if (i >= 0)
                kayittanSonraIsaretle(i);
        }
    };

    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ARACCIKIS")))
        throw ui::SilentAbort();

    if (PesinCalisma && sayi(h, "ODENEN") > 0) {
        h.edit();
        h.fieldByName(QStringLiteral("CIKISTARIHI")).setValue(ProgramTarihi);
        h.fieldByName(QStringLiteral("CIKISSAATI")).setValue(ProgramSaati);
        h.fieldByName(QStringLiteral("ARACDURUM")).setValue(QStringLiteral("O"));
        h.post();
        if (h.fieldByName(QStringLiteral("UCR_TURU_GUNLUK")).asInteger() == 0) {
            const QDateTime giris(h.fieldByName(QStringLiteral("GIRISTARIHI")).asDate(),
                                  h.fieldByName(QStringLiteral("GIRISSAATI")).asTime());
            const qint64 dakika = giris.secsTo(QDateTime::currentDateTime()) / 60;
            if (dakika > 1440) {
                double gunluk = 0, fark = 0;
                if (gunlukFiyat(sayi(h, "UCR_TURU"), gunluk))
                    fark = gunluk - sayi(h, "ODENEN");
                if (AyarAcik(QStringLiteral("LEDMUSTERIEKRANKULLAN"))) {
                    MusteriLedYaz(plaka + QStringLiteral("\r\nFARK UCRET\r\nUCRETI\r\n") + paraMetni(fark) +
                                  ayarMetni("PARASIMGE"));
                }
                const bool odendi = FarkUcretiAl && FarkUcretiAl(plaka, QStringLiteral("Peşin giriş fark ücreti"), fark);
                if (!odendi) {
                    HareketSorgula(QStringLiteral("BLHRKKODU"), QString::number(anahtar, 'f', 0));
                    h.edit();
                    h.fieldByName(QStringLiteral("CIKISTARIHI")).clear();
                    h.fieldByName(QStringLiteral("CIKISSAATI")).clear();
                    h.fieldByName(QStringLiteral("ARACDURUM")).setValue(QStringLiteral("I"));
                    h.post();
                    return;
                }
            }
        }
        listeyiIsaretle();
        Timer1->start();
        PanelPesinCikisBilgi->show();
        BariyerSinyali(2);
        CikisBariyeriAc();
        GirisPaneliTemizle();
        PtsCikisTemizle();
        MusteriEkraniGuncelle();
        GirisPaneliTemizle();
        KapanisAdimlari();
        return;
    }

    double kalan = 0;
    SonAboneDurumu = AboneKontrol(plaka, kalan);
    MusteriEkraniGuncelle();
    if ((AboneBilgi.Uyar == 2 || AboneBilgi.Uyar == 3) && AboneHareketBildirimi)
        AboneHareketBildirimi(false);

    if (SonAboneDurumu == 0) {
        if (AboneUyariGoster)
            AboneUyariGoster();
        GirisPaneliTemizle();
        return;
    }
    if (SonAboneDurumu == 2) {
        AbonePaneliGoster(kalan);
        if (AboneOdemeAl() == -1)
            return;
        if (!HareketSorgula(QStringLiteral("BLHRKKODU"), QString::number(anahtar, 'f', 0)) ||
            metin(h, "ARACDURUM") != QLatin1String("I")) {
            // The payment screen has already completed the exit.
            listeyiIsaretle();
            GirisPaneliTemizle();
            return;
        }
        h.edit();
        h.fieldByName(QStringLiteral("CIKISTARIHI")).setValue(ProgramTarihi);
        h.fieldByName(QStringLiteral("CIKISSAATI")).setValue(ProgramSaati);
        h.fieldByName(QStringLiteral("ARACDURUM")).setValue(QStringLiteral("O"));
        h.fieldByName(QStringLiteral("ODEMETURU")).setValue(-1);
        h.fieldByName(QStringLiteral("UCR_TURU")).setValue(SeciliUcretKodu());
        h.post();
        listeyiIsaretle();
        if (AyarAcik(QStringLiteral("MAKBUZYAZABONE"))) {
            if (AyarSayi(QStringLiteral("MAKBUZYAZTIP")) != 0)
                FisYazdir(h, QStringLiteral("O"));
            else if (!TasarimYazdir(QStringLiteral("makbuzayar.ini"), QStringLiteral("makbuz.mlf"), h))
                return;
        }
        if (panCIKIS->isVisible() && EditPlakaPtsCikis->text() == metin(h, "PLAKA"))
            PtsCikisTemizle();
        BariyerSinyali(2);
        CikisBariyeriAc();
        GirisPaneliTemizle();
        return;
    }

    if (BilgiDegistirmeModu)
        OdemeEkraniGoster(true, QStringLiteral("Araç Bilgi değiştir"));
    else
        OdemeEkraniGoster(false);
    listeyiIsaretle();
    GirisPaneliTemizle();
    KapanisAdimlari();
}

void TAnaF::AracGirisi(QObject* Sender, bool NumaraVerildi) {
    TD_Genel& v = *D_Genel;
    db::DataSet& h = v.Hareket_Ds;
    const QString plaka = EditPlaka->text();
    const bool cihazdan = Sender == ComDataPacketPts;

    if (!v.DataSetYetkiKontrol(4, QStringLiteral("ARACGIRIS")))
        throw ui::SilentAbort();
    int listeSatiri = -1;
    if (!PlakaListesi.isEmpty()) {
        listeSatiri = plakaSatiri(plaka);
        if (listeSatiri < 0) {
            MesajGoster(kIslemYapilamaz, 2, EditPlaka);
            GirisPaneliTemizle();
            return;
        }
    }

    double kalan = 0;
    SonAboneDurumu = AboneKontrol(plaka, kalan);
    if ((AboneBilgi.Uyar == 1 || AboneBilgi.Uyar == 3) && AboneHareketBildirimi)
        AboneHareketBildirimi(true);
    if (SonAboneDurumu == 2) {
        AbonePaneliGoster(kalan);
    } else if (SonAboneDurumu == 0) {
        BilgiMesaji(PesinCalisma ? QStringLiteral("Bu kişinin abonelik süresi dolmuş. Peşin giriş işlemi yapmalısınız.")
                                 : QStringLiteral("Bu kişinin abonelik süresi dolmuş. Abonenize bilgi veriniz."));
    } else if (SonAboneDurumu == 3) {
        BilgiMesaji(PesinCalisma ? QStringLiteral("Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\n"
                                                  "Ücretlendirme peşin yapılacak.")
                                 : QStringLiteral("Bu kişinin Cumartesi veya Pazar günü için park girişi yok.\r\n"
                                                  "Ücretlendirme abone değilmiş gibi yapılacak.\r\n"
                                                  "Bu konuda abonenize bilgi veriniz."));
    }

    // Another workstation may have recorded the same vehicle meanwhile.
    if (HrkLocate(QStringLiteral("PLAKA"), TurkceBuyukYaz(plaka))) {
        BilgiMesaji(QStringLiteral("Bu araç daha önce giriş yapmış\r\nTekrar giriş yapılamaz"));
        GirisPaneliTemizle();
        KapanisAdimlari();
        return;
    }

    const QVariant kapasite = ayar("KAPASITE");
    if (!kapasite.isNull() && kapasite.toInt() > 0) {
        const int icerde = v.KayitSayisi(QStringLiteral("HAREKET"), QStringLiteral("BLHRKKODU"),
                                         QStringLiteral("WHERE ARACDURUM='I'"));
        if (icerde >= kapasite.toInt() &&
            EvetHayirSor(QStringLiteral("Vandrel araç kapasitesi aşılmıştır. Devam etmek istiyormusunuz?")) != IDYES)
            throw ui::SilentAbort();
    }

    const bool yediEminAcik = YediEminKartiAcik && YediEminKartiAcik();
    const bool pesin = PesinCalisma && !yediEminAcik && SonAboneDurumu != 2;
    double pesinTarife = 0;
    bool gunlukSecildi = false;
    if (pesin && !(PesinGirisSec && PesinGirisSec(pesinTarife, gunlukSecildi)))
        throw ui::SilentAbort();

    if (!h.active())
        h.open();
    h.append();
    auto iptal = qScopeGuard([&h] {
        if (h.state() == db::DataSetState::Insert)
            h.cancel();
    });
    auto yaz = [&h](const char* alan, const QVariant& deger) {
        h.fieldByName(QString::fromLatin1(alan)).setValue(deger);
    };
    yaz("PLAKA", plaka);
    yaz("ACIKLA", MemoACIKLA->toPlainText());
    yaz("OZEL_TANIM1", EditTANIM1->text());
    yaz("OZEL_TANIM2", EditTANIM2->text());
    if (yediEminAcik) {
        db::DataSet& ye = v.YediEmin_Ds;
        if (ye.state() == db::DataSetState::Insert || ye.state() == db::DataSetState::Edit) {
            yaz("EKUCRET", ye.fieldByName(QStringLiteral("TOPLAMODENMESIGEREKEN")).value());
            yaz("ACIKLA", QStringLiteral("Trafik işlemi uygulanmıştır. Ek ücret çekici bedelidir. ") +
                              MemoACIKLA->toPlainText());
        }
    }
    if (SonAboneDurumu != -1)
        yaz("ABONE", QStringLiteral("1"));
    switch (GirisNedeni()) {
    case 1: yaz("ICYIKAMA", QStringLiteral("1")); break;
    case 2: yaz("DISYIKAMA", QStringLiteral("1")); break;
    case 3: yaz("ICDISYIKAMA", QStringLiteral("1")); break;
    default: break;
    }
    yaz("UCR_TURU", SeciliUcretKodu());

    if (pesin) {
        yaz("UCR_TURU", pesinTarife);
        yaz("UCR_TURU_GUNLUK", gunlukSecildi ? 1 : 0);
        yaz("ODEMETURU", 0);
        double odenen = 0;
        QString tarifeAdi;
        YenidenAc(v.QTarife);
        if (v.QTarife.locate(QStringLiteral("BLUCRKODU"), pesinTarife)) {
            if (gunlukSecildi)
                gunlukFiyat(pesinTarife, odenen);
            else
                odenen = v.QTarife.fieldByName(QStringLiteral("PESINUCRET")).asFloat();
            tarifeAdi = v.QTarife.fieldByName(QStringLiteral("TANIMI")).asString();
            yaz("ODENEN", odenen);
        }
        yaz("TOPLAMUCRET", odenen);
        yaz("TUTARTURU", QStringLiteral("2"));
        yaz("KASA", QStringLiteral("0"));
        yaz("PESIN", 1);
        if (AyarAcik(QStringLiteral("LEDMUSTERIEKRANKULLAN"))) {
            MusteriLedYaz(plaka + QStringLiteral("\r\n") + tarifeAdi + QStringLiteral("\r\n") +
                          (gunlukSecildi ? QStringLiteral("GUNLUK") : QStringLiteral(" ")) + QStringLiteral("\r\n") +
                          paraMetni(odenen) + ayarMetni("PARASIMGE"));
            if (AyarSayi(QStringLiteral("PTSGIRISBARIYERID")) > 0 && GirisBariyerKomutu)
                MesajGoster(QStringLiteral("Ucreti alınca tamam a basınız"), 1);
        }
    }
    if (PesinCalisma && ayarSayi("DIREKTCIKIS") == 1) {
        yaz("CIKISTARIHI", ProgramTarihi);
        yaz("CIKISSAATI", ProgramSaati);
        yaz("GIREN", KullaniciAdi);
        yaz("CIKAN", KullaniciAdi);
        yaz("ARACDURUM", QStringLiteral("O"));
        if (SonAboneDurumu == 2)
            yaz("ODEMETURU", -1);
    }
    h.post();
    iptal.dismiss();
    if (listeSatiri >= 0) {
        const int i = plakaSatiri(plaka);
        if (i >= 0)
            kayittanSonraIsaretle(i);
    }

    BariyerSinyali(1);
    if (cihazdan) {
        GirisBariyeriAc(ComDataPacketPtsTag);
        db::DataSet& c = v.ComData_Hrk_DS;
        c.close();
        c.setParam(QStringLiteral("P1"), plaka);
        c.open();
    } else if (AyarSayi(QStringLiteral("PTSGIRIS2BARIYERID")) > 0) {
        GirisBariyeriAc(-1);
    } else {
        GirisBariyeriAc(1);
    }
    GirisPaneliTemizle();

    if (cihazdan || (SonAboneDurumu == -1 && AyarAcik(QStringLiteral("FISYAZ"))) ||
        (SonAboneDurumu != -1 && AyarAcik(QStringLiteral("FISYAZABONE")))) {
        if (AyarSayi(QStringLiteral("FISYAZTIP")) != 0)
            FisYazdir(h, QStringLiteral("I"));
        else if (!TasarimYazdir(QStringLiteral("fisayar.ini"), QStringLiteral("fis.mlf"),
                                cihazdan ? static_cast<db::DataSetBase&>(v.ComData_Hrk_DS) : h))
            return;
        GirisPaneliTemizle();
    }
    KapanisAdimlari();
}
