/*
 * Checks the program's version against a web service and shows the result in a dialog; it also
 * builds the about box. TMVSurumKontrol::Execute opens TSurumKontrolF. OtoKontrolYap opens it only
 * when the settings file has the automatic check switched on and the stored interval in days has
 * passed since the stored date. The dialog shows a wait panel, and a short single-shot timer then
 * sends the request, fills the labels and shows either the update row or the done row. However the
 * dialog closes, done writes the switch and interval back to the settings file, which
 * OtoKontrolYap re-reads before storing today's date.
 */
#include "components/MVSurumKontrol.h"

#include "components/MVFormHeader.h"
#include "components/MvNot.h"
#include "components/MvWebServis.h"
#include "data/Genel.h"
#include "platform/ui/SilentAbort.h"
#include "data/GenelForm.h"
#include "platform/devices/ProgramBaslatici.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolders.h"

#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The object's own AyarDosyasi wins when set; otherwise the file name is appended directly to the
// program folder path, with no separator added.
QString ayarDosyasi(const TMVSurumKontrol& a) {
    return a.AyarDosyasi.isEmpty() ? sys::ProgramFolders::programDir() + QStringLiteral("guncellemeayar.ini")
                                   : a.AyarDosyasi;
}

// A missing or non-numeric ARALIK gives 7 days. A number that is read is used as is, so 0 or a
// negative value makes every automatic call run the check.
int aralikOku(const notlar::Satirlar& s) {
    bool ok = false;
    const int v = notlar::Deger(s, QStringLiteral("ARALIK")).trimmed().toInt(&ok);
    return ok ? v : 7;
}

// Builds the last check's date from three keys. Each missing or non-numeric part takes its
// fallback, and an impossible combination such as day 31 of month 2 gives the same fixed early
// date, so the check counts as long overdue.
QDate sonKontrol(const notlar::Satirlar& s) {
    auto oku = [&s](const char* a, int v) {
        bool ok = false;
        const int d = notlar::Deger(s, QString::fromLatin1(a)).trimmed().toInt(&ok);
        return ok ? d : v;
    };
    const QDate d(oku("SONKONTROLYIL", 1980), oku("SONKONTROLAY", 1), oku("SONKONTROLGUN", 1));
    return d.isValid() ? d : QDate(1980, 1, 1);
}

// Writes the date as three separate number keys, the form sonKontrol reads back.
void tarihYaz(notlar::Satirlar& s, const QDate& d) {
    notlar::DegerYaz(s, QStringLiteral("SONKONTROLGUN"), QString::number(d.day()));
    notlar::DegerYaz(s, QStringLiteral("SONKONTROLAY"), QString::number(d.month()));
    notlar::DegerYaz(s, QStringLiteral("SONKONTROLYIL"), QString::number(d.year()));
}

// Sets only the object name. Callers give the frame a layout and a parent, either through a layout
// or through setParent.
QFrame* panel(const char* ad) {
    auto* p = new QFrame;
    p->setObjectName(QString::fromLatin1(ad));
    return p;
}

} // namespace

TMVSurumKontrol::TMVSurumKontrol(QObject* parent) : QObject(parent) {}

// The dialog lives on the stack and keeps a reference to this object for its whole run. When
// DialogGoster is set it replaces exec, so the dialog can be driven without a user.
void TMVSurumKontrol::Execute() {
    TSurumKontrolF f(*this, AnaPencere());
    if (DialogGoster)
        DialogGoster(&f);
    else
        f.exec();
}

void TMVSurumKontrol::OtoKontrolYap() {
    const QString dosya = ayarDosyasi(*this);
    const QDate bugun = sys::Clock::currentDateTime().date();
    // On the first run the file is created with the check on, a 7-day interval and today as the
    // last check, so the first automatic check waits a full interval.
    if (!QFile::exists(dosya)) {
        notlar::Satirlar s{{QStringLiteral("OTOKONTROL"), QStringLiteral("True")},
                           {QStringLiteral("ARALIK"), QStringLiteral("7")}};
        tarihYaz(s, bugun);
        notlar::DosyaYaz(dosya, s);
    }
    // An unreadable file gives no lines, so OTOKONTROL is not True and the function returns
    // without checking.
    auto s = notlar::DosyaOku(dosya).value_or(notlar::Satirlar{});
    if (notlar::Deger(s, QStringLiteral("OTOKONTROL")) != QLatin1String("True"))
        return;
    // Example: a last check 10 days ago with ARALIK 7 gives 10, which is not below 7, so the
    // dialog opens. A check 3 days ago returns here.
    if (sonKontrol(s).daysTo(bugun) < aralikOku(s))
        return;
    Execute();
    // Re-read because the dialog's done has just written OTOKONTROL and ARALIK, and writing the
    // older copy back would undo the user's choice. If the read fails, the lines read earlier are
    // used.
    s = notlar::DosyaOku(dosya).value_or(s);
    // Today is stored even when the request failed and the dialog was rejected, so the next
    // automatic try waits a full interval.
    tarihYaz(s, bugun);
    notlar::DosyaYaz(dosya, s);
}

// ---------------------------------------------------------------------------

TSurumKontrolF::TSurumKontrolF(TMVSurumKontrol& Ayar, QWidget* parent) : QDialog(parent), a_(Ayar) {
    setObjectName(QStringLiteral("SurumKontrolF"));
    setWindowTitle(Ayar.Caption);
    auto* ana = new QVBoxLayout(this);
    auto* baslik = new TMVFormHeader(this, QStringLiteral("Sürüm Kontrol"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(baslik);
    // The header picture row is added only when a picture was given.
    if (!Ayar.Picture.isNull()) {
        auto* r = new QLabel;
        r->setObjectName(QStringLiteral("ImageBaslik"));
        r->setPixmap(Ayar.Picture);
        ana->addWidget(r);
    }
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* sayfa1 = new QWidget;
    auto* f = new QFormLayout(sayfa1);
    auto etiket = [](const char* ad) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(ad));
        return l;
    };
    LabelUretici = etiket("LabelUretici");
    LabelProgramAdi = etiket("LabelProgramAdi");
    LabelProgramKodu = etiket("LabelProgramKodu");
    LabelSurum = etiket("LabelSurum");
    LabelKullanilan = etiket("LabelKullanilan");
    LabelDurum = etiket("LabelDurum");
    f->addRow(QStringLiteral("Üretici Firma "), LabelUretici);
    f->addRow(QStringLiteral("Programın Adı "), LabelProgramAdi);
    f->addRow(QStringLiteral("Programın Kodu "), LabelProgramKodu);
    f->addRow(QStringLiteral("Programın Sürümü "), LabelSurum);
    f->addRow(QStringLiteral("Kullanılan Sürüm "), LabelKullanilan);
    f->addRow(QStringLiteral("Durum "), LabelDurum);
    PageControl1->addTab(sayfa1, QStringLiteral("Sürüm Kontrol"));
    auto* sayfa2 = new QWidget;
    auto* s2 = new QVBoxLayout(sayfa2);
    CheckBoxOtoKontrol = new QCheckBox(QStringLiteral("Güncel Sürümü Otomatik Kontrol Et"));
    CheckBoxOtoKontrol->setObjectName(QStringLiteral("CheckBoxOtoKontrol"));
    s2->addWidget(CheckBoxOtoKontrol);
    GroupAralik = panel("GroupAralik");
    auto* g = new QHBoxLayout(GroupAralik);
    g->addWidget(new QLabel(QStringLiteral("Kontrol Aralığı (Gün)")));
    TrackBarOtoKontrol = new QSlider(Qt::Horizontal);
    TrackBarOtoKontrol->setObjectName(QStringLiteral("TrackBarOtoKontrol"));
    // Any value set outside 7 to 30, including one read from the file, is clamped into this range
    // by the slider.
    TrackBarOtoKontrol->setRange(7, 30);
    LabelAralik = etiket("LabelAralik");
    g->addWidget(TrackBarOtoKontrol, 1);
    g->addWidget(LabelAralik);
    s2->addWidget(GroupAralik);
    s2->addStretch(1);
    PageControl1->addTab(sayfa2, QStringLiteral("Otomatik Kontrol Ayarları"));
    // The settings tab is always built but stays hidden unless the owner allows automatic
    // checking.
    PageControl1->setTabVisible(1, Ayar.OtoKontrol);
    ana->addWidget(PageControl1, 1);

    PanelGuncelle = panel("PanelGuncelle");
    auto* pg = new QHBoxLayout(PanelGuncelle);
    pg->addStretch(1);
    SpeedButton1 = new QPushButton(QStringLiteral("Güncelle"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Kapat"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    pg->addWidget(SpeedButton1);
    pg->addWidget(SpeedButton2);
    PanelTamam = panel("PanelTamam");
    auto* pt = new QHBoxLayout(PanelTamam);
    pt->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Tamam"));
    Button1->setObjectName(QStringLiteral("Button1"));
    pt->addWidget(Button1);
    ana->addWidget(PanelGuncelle);
    ana->addWidget(PanelTamam);
    // Neither button row is visible until Timer1Timer knows whether an update is needed.
    PanelGuncelle->hide();
    PanelTamam->hide();

    PanelBekle = panel("PanelBekle");
    // The wait panel is parented to the dialog but kept out of every layout, so showEvent can lay
    // it over the whole dialog while the request runs.
    PanelBekle->setParent(this);
    PanelBekle->setAutoFillBackground(true);
    auto* pb = new QVBoxLayout(PanelBekle);
    auto* bekle = new QLabel(QStringLiteral("Lütfen Bekleyiniz..."));
    bekle->setAlignment(Qt::AlignCenter);
    QFont bf = bekle->font();
    bf.setBold(true);
    bf.setPointSize(bf.pointSize() + 2);
    bekle->setFont(bf);
    pb->addWidget(bekle);
    resize(460, 330);

    // The 100 ms single shot lets the dialog and the wait panel paint before the request starts.
    // HttpGet returns its answer directly, so the window cannot repaint until the request
    // finishes.
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { ui::runGuarded([this] { Timer1Timer(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton1Click(); }); });
    // Both closing buttons accept. The settings are saved in done either way.
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // From here on the interval group follows the checkbox. showEvent also sets it once, because
    // toggled does not fire when the loaded state equals the initial one.
    connect(CheckBoxOtoKontrol, &QCheckBox::toggled, GroupAralik, &QWidget::setVisible);
    connect(TrackBarOtoKontrol, &QSlider::valueChanged, this,
            [this](int v) { LabelAralik->setText(QString::number(v)); });
}

void TSurumKontrolF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Setup runs only on the first show, so hiding and showing again does not reload the settings
    // or repeat the request.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    PageControl1->setCurrentIndex(0);
    // The default 7 is set before reading, so a missing or unreadable file leaves 7 and an
    // unchecked box.
    TrackBarOtoKontrol->setValue(7);
    if (const auto s = notlar::DosyaOku(ayarDosyasi(a_))) {
        CheckBoxOtoKontrol->setChecked(notlar::Deger(*s, QStringLiteral("OTOKONTROL")) == QLatin1String("True"));
        TrackBarOtoKontrol->setValue(aralikOku(*s));
    }
    GroupAralik->setVisible(CheckBoxOtoKontrol->isChecked());
    // Set directly because valueChanged does not fire when the slider already holds the value, as
    // with the default 7 at the bottom of the range.
    LabelAralik->setText(QString::number(TrackBarOtoKontrol->value()));
    // Sized here from the shown dialog's rect so the wait panel covers the whole client area.
    PanelBekle->setGeometry(rect());
    PanelBekle->raise();
    PanelBekle->show();
    Timer1.start();
}

void TSurumKontrolF::Timer1Timer() {
    Timer1.stop();
    // Drops the first character of ProgVers; for example, a ProgVers of "v2.3" is shown and
    // compared as "2.3".
    kullanilan_ = a_.ProgVers.mid(1);
    // A set WebServicePage replaces the address built from the service path.
    const QUrl servis = a_.WebServicePage.isEmpty()
                            ? webservis::Adres(QStringLiteral("/musteri/surumservis/versiyonkontrol.php"))
                            : QUrl(a_.WebServicePage);
    QUrl adres = servis;
    // Only prg is added, so any query the address already carries is kept.
    QUrlQuery q(adres);
    q.addQueryItem(QStringLiteral("prg"), a_.ProgKod);
    adres.setQuery(q);
    const QString cevap = webservis::HttpGet(adres);
    // A reply starting with ERROR ends the check. reject closes the dialog, which still saves the
    // settings through done.
    if (cevap.startsWith(QLatin1String("ERROR"))) {
        BilgiMesaji(QStringLiteral("İstek zaman aşımına uğradı.") + QStringLiteral("\r\n") +
                    QStringLiteral("Lütfen internet bağlantınızı kontrol ediniz."));
        reject();
        return;
    }
    const auto c = webservis::Satirlar(cevap);
    surum_ = webservis::Deger(c, QStringLiteral("SURUM"));
    // The service's DOWNLOADLINK replaces DwnlAdres only when it is present and not empty.
    indir_ = a_.DwnlAdres;
    const QString link = webservis::Deger(c, QStringLiteral("DOWNLOADLINK"));
    if (!link.isEmpty())
        indir_ = link;
    LabelUretici->setText(a_.LCompany);
    LabelProgramAdi->setText(a_.ProgName);
    LabelProgramKodu->setText(a_.ProgKod);
    LabelSurum->setText(surum_);
    LabelKullanilan->setText(kullanilan_);
    // An empty SURUM never asks for an update. Otherwise an update is offered only when
    // SurumKarsilastir returns a negative result for the used version against the service's
    // version.
    guncelle_ = !surum_.isEmpty() && webservis::SurumKarsilastir(kullanilan_, surum_) < 0;
    if (guncelle_) {
        LabelDurum->setText(QStringLiteral("Güncelleme Yapılmalı."));
        PanelGuncelle->show();
    } else {
        LabelDurum->setText(QStringLiteral("Şu anda programın son sürümünü kullanmaktasınız."));
        PanelTamam->show();
    }
    // The wait panel is hidden last, leaving the filled labels and the chosen button row visible.
    PanelBekle->hide();
}

void TSurumKontrolF::SpeedButton1Click() {
    if (!indir_.isEmpty()) {
        // Only an https address on the service's own server is opened, and
        // only in the browser: a download is never started as a program.
        if (!webservis::LinkAc(indir_))
            BilgiMesaji(QStringLiteral("İndirme adresi kabul edilmedi: ") + indir_);
        return;
    }
    // With no download address at all, the server's news page opens instead. Its query has an
    // empty id, and surum is the used version without its first two characters.
    QUrl u = webservis::Adres(QStringLiteral("/programlar/guncelhaber.php"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("id"), QString());
    q.addQueryItem(QStringLiteral("surum"), kullanilan_.mid(2));
    u.setQuery(q);
    webservis::LinkAc(u.toString());
}

// Overriding done catches every close: the buttons, Escape, and the reject after a failed request.
// The settings are therefore saved on each.
void TSurumKontrolF::done(int r) {
    // The automatic check's settings, the file's other keys kept.
    const QString dosya = ayarDosyasi(a_);
    // If the file cannot be read, it is rewritten with only these two keys.
    auto s = notlar::DosyaOku(dosya).value_or(notlar::Satirlar{});
    notlar::DegerYaz(s, QStringLiteral("OTOKONTROL"),
                     CheckBoxOtoKontrol->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    notlar::DegerYaz(s, QStringLiteral("ARALIK"), QString::number(TrackBarOtoKontrol->value()));
    notlar::DosyaYaz(dosya, s);
    QDialog::done(r);
}

// ---------------------------------------------------------------------------

TMVAbout::TMVAbout(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("MVAbout")); }

void TMVAbout::Execute() {
    // The dialog lives on the stack. Its labels and buttons become its children through the layout
    // and are freed with it.
    QDialog f(AnaPencere());
    f.setObjectName(QStringLiteral("AboutF"));
    f.setWindowTitle(Caption);
    auto* ana = new QVBoxLayout(&f);
    // The logo is bold text in a fixed colour, eight points larger than the default font.
    auto* logo = new QLabel(QStringLiteral("MORDAVEN"));
    logo->setObjectName(QStringLiteral("ImageLogo"));
    QFont lf = logo->font();
    lf.setBold(true);
    lf.setPointSize(lf.pointSize() + 8);
    logo->setFont(lf);
    logo->setStyleSheet(QStringLiteral("color: #1F4E8C;"));
    ana->addWidget(logo, 0, Qt::AlignHCenter);
    auto* ad = new QLabel(ProgramName);
    ad->setObjectName(QStringLiteral("LabelBaslik"));
    QFont af = ad->font();
    af.setBold(true);
    af.setPointSize(af.pointSize() + 4);
    ad->setFont(af);
    ana->addWidget(ad, 0, Qt::AlignHCenter);
    auto* surum = new QLabel(ProgramVersion);
    surum->setObjectName(QStringLiteral("LabelSurum"));
    ana->addWidget(surum, 0, Qt::AlignHCenter);
    // The warning, web and e-mail rows are each added only when their text is set.
    if (!UyariMetni.isEmpty()) {
        auto* uyari = new QLabel(UyariMetni);
        uyari->setObjectName(QStringLiteral("PanelUyari"));
        uyari->setWordWrap(true);
        uyari->setFrameShape(QFrame::StyledPanel);
        ana->addWidget(uyari);
    }
    if (!WebAdresi.isEmpty()) {
        auto* web = new QPushButton(WebAdresi);
        web->setObjectName(QStringLiteral("ButtonWeb"));
        web->setFlat(true);
        web->setCursor(Qt::PointingHandCursor);
        // The address is copied into the lambda, so a click uses the text the dialog was built
        // with.
        const QString adres = WebAdresi;
        QObject::connect(web, &QPushButton::clicked, &f, [adres] {
            const QUrl u(adres);
            // Only http and https addresses are passed on; any other scheme makes the click do
            // nothing.
            if (u.scheme() == QLatin1String("https") || u.scheme() == QLatin1String("http"))
                webservis::Acici(u.toString(QUrl::FullyEncoded));
        });
        ana->addWidget(web, 0, Qt::AlignHCenter);
    }
    if (!DestekEposta.isEmpty()) {
        auto* posta = new QPushButton(DestekEposta);
        posta->setObjectName(QStringLiteral("ButtonEposta"));
        posta->setFlat(true);
        posta->setCursor(Qt::PointingHandCursor);
        const QString adres = DestekEposta;
        QObject::connect(posta, &QPushButton::clicked, &f, [adres] { dev::epostaAc(adres); });
        ana->addWidget(posta, 0, Qt::AlignHCenter);
    }
    auto* tamam = new QPushButton(QStringLiteral("Tamam"));
    tamam->setObjectName(QStringLiteral("ButtonTamam"));
    QObject::connect(tamam, &QPushButton::clicked, &f, &QDialog::accept);
    ana->addWidget(tamam, 0, Qt::AlignHCenter);
    f.setMinimumWidth(360);
    // As in TMVSurumKontrol, a set DialogGoster takes the place of exec.
    if (DialogGoster)
        DialogGoster(&f);
    else
        f.exec();
}
