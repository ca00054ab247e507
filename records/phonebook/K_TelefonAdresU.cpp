/*
 * The contact card edits the current row of the data module's shared TelAd_Ds. Every edit is bound
 * to one column and kept in alanlar_, so AlanKontrolu can look it up by field name. The card
 * registers itself with the data module under "TK_TelefonAdresF" and unregisters under the same
 * name. It opens its data on first show and again on each WM_FORMHAZIR. On opening it uses the key
 * the list left in TelAdSecilenKod, then resets that key. Closing asks whether unsaved edits are
 * kept and closes the shared dataset.
 */
#include "records/phonebook/K_TelefonAdresU.h"

#include "components/BiDiDBNavigator.h"
#include "components/MVFormHeader.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/DisProgramlarU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/FormAciciU.h"
#include "platform/devices/ProgramBaslatici.h"
#include "platform/ui/SilentAbort.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

// The key chosen in the contact list. 0 or less opens the whole table.
double TelAdSecilenKod = 0;
TK_TelefonAdresF* K_TelefonAdresF = nullptr;

namespace {

TD_Genel& vm() {
    if (!D_Genel)
        throw std::logic_error("the contact card needs the data module");
    return *D_Genel;
}

} // namespace

TK_TelefonAdresF::TK_TelefonAdresF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_TelefonAdresF"));
    setWindowTitle(QStringLiteral("Telefon Adres Kayıt"));
    db::DataSet* ds = &vm().TelAd_Ds;
    auto* ana = new QVBoxLayout(this);
    auto* baslik = new TMVFormHeader(this, QStringLiteral("Telefon Adres Kayıt"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(baslik);
    BiDiDBNavigator1 = new TBiDiDBNavigator;
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(ds);
    ana->addWidget(BiDiDBNavigator1);

    // Each bound edit gets the card's key filter (Enter moves on, quote dropped). It is stored
    // under its field name, so a second edit for the same field would replace the first in the
    // lookup.
    auto duzenle = [this, ds](const char* alan) {
        auto* e = new TMvDBCustomEdit;
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(alan));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(alan));
        e->installEventFilter(this);
        alanlar_[QString::fromLatin1(alan)] = e;
        return e;
    };
    // An edit followed by a "..." button: web true opens the address as a web page, otherwise as
    // mail. autoDefault is off so that Enter never presses it.
    auto butonlu = [this, &duzenle](const char* alan, bool web) {
        auto* h = new QHBoxLayout;
        h->addWidget(duzenle(alan), 1);
        auto* b = new QPushButton(QStringLiteral("..."));
        b->setObjectName(QStringLiteral("Button") + QLatin1String(alan));
        b->setAutoDefault(false);
        b->setFixedWidth(30);
        const QString a = QString::fromLatin1(alan);
        connect(b, &QPushButton::clicked, this, [this, a, web] {
            ui::runGuarded([this, a, web] { web ? WebAc(a) : EpostaAt(a); });
        });
        h->addWidget(b);
        return h;
    };

    auto* ust = new QGridLayout;
    struct A {
        const char* baslik;
        const char* alan;
    };
    const A ustAlanlar[] = {{"Bilg.Kodu", "BLKODU"},       {"Adı", "ADI"},
                            {"Soyadı", "SOYADI"},          {"Hitap", "HITAP"},
                            {"Mesleği", "MESLEGI"},        {"Ticari Unvanı", "TICARI_UNVANI"},
                            {"Hatırlatma", "HATIRLATMA"},  {"Kayıt Tarihi", "KAYIT_TARIH"},
                            {"Özel Kodu 1", "OZEL_KODU1"}, {"Özel Kodu 2", "OZEL_KODU2"},
                            {"Özel Kodu 3", "OZEL_KODU3"}};
    int i = 0;
    for (const A& a : ustAlanlar) {
        // Two label–edit pairs per row. For example, i=3 (Hitap) gives row 1, label in column 2
        // and edit in column 3. The 11 fields fill 6 rows, the last holding one pair.
        const int satir = i / 2, sutun = (i % 2) * 2;
        ust->addWidget(new QLabel(QString::fromUtf8(a.baslik)), satir, sutun);
        ust->addWidget(duzenle(a.alan), satir, sutun + 1);
        ++i;
    }
    // The key is shown but cannot be typed over.
    static_cast<TMvDBCustomEdit*>(alanlar_[QStringLiteral("BLKODU")])->SetReadOnly(true);
    ana->addLayout(ust);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tic = new QWidget;
    tic->setObjectName(QStringLiteral("TabTicari"));
    auto* tf = new QGridLayout(tic);
    auto* ozel = new QWidget;
    ozel->setObjectName(QStringLiteral("TabOzel"));
    auto* of = new QGridLayout(ozel);
    auto sayfaDoldur = [&](QGridLayout* g, std::initializer_list<A> alanlar, const char* web, const char* posta) {
        int n = 0;
        for (const A& a : alanlar) {
            const int satir = n / 2, sutun = (n % 2) * 2;
            g->addWidget(new QLabel(QString::fromUtf8(a.baslik)), satir, sutun);
            const QByteArray ad(a.alan);
            // The names are compared as text. Only the field named as web gets WebAc, and only the
            // one named as mail gets EpostaAt.
            if (ad == web || ad == posta)
                g->addLayout(butonlu(a.alan, ad == web), satir, sutun + 1);
            else
                g->addWidget(duzenle(a.alan), satir, sutun + 1);
            ++n;
        }
        // A stretch row below the fields pushes them to the top. With 16 commercial fields, rows
        // 0–7 are used and row 9 stretches.
        g->setRowStretch(n / 2 + 1, 1);
    };
    sayfaDoldur(tf,
                {{"Adresi", "TIC_ADRES"}, {"Posta Kodu", "TIC_PSKODU"}, {"İlce", "TIC_ILCE"}, {"İl", "TIC_IL"},
                 {"Ülkesi", "TIC_ULKE"}, {"Telefon 1", "TIC_TEL1"}, {"Telefon 2", "TIC_TEL2"}, {"Faks", "TIC_FAX"},
                 {"Web", "TIC_WEB"}, {"E-Mail", "TIC_EMAIL"}, {"Banka Adı 1", "TIC_BANKA1"},
                 {"Hesap No 1", "TIC_HESAPNO1"}, {"Banka Adı 2", "TIC_BANKA2"}, {"Hesap No 2", "TIC_HESAPNO2"},
                 {"Vergi Dairesi", "TIC_VERGI_DR"}, {"Vergi No", "TIC_VERGI_NO"}},
                "TIC_WEB", "TIC_EMAIL");
    sayfaDoldur(of,
                {{"Adresi", "OZEL_ADRES"}, {"Posta Kodu", "OZEL_PSKODU"}, {"İlce", "OZEL_ILCE"}, {"İl", "OZEL_IL"},
                 {"Ülkesi", "OZEL_ULKE"}, {"Ev Telefonu", "OZEL_EV_TEL"}, {"Cep Telefonu", "OZEL_CEP_TEL"},
                 {"Faks", "OZEL_FAX"}, {"Çağri", "OZEL_CAGRI"}, {"Web", "OZEL_DOMAIN"}, {"E-Mail", "OZEL_EMAIL"},
                 {"Banka Adı", "OZEL_BANKA"}, {"Hesap No", "OZEL_HESAPNO"}, {"Sicil No", "OZEL_SICILNO"}},
                "OZEL_DOMAIN", "OZEL_EMAIL");
    auto* notlar = new QWidget;
    notlar->setObjectName(QStringLiteral("TabNotlar"));
    auto* nf = new QFormLayout(notlar);
    nf->addRow(QStringLiteral("Not 1"), duzenle("NOT1"));
    nf->addRow(QStringLiteral("Not 2"), duzenle("NOT2"));
    nf->addRow(QStringLiteral("Not 3"), duzenle("NOT3"));
    nf->addRow(QStringLiteral("Not 4"), duzenle("NOT4"));
    PageControl1->addTab(tic, QStringLiteral("Ticari Bilgiler"));
    PageControl1->addTab(ozel, QStringLiteral("Özel Bilgiler"));
    PageControl1->addTab(notlar, QStringLiteral("Notlar"));
    ana->addWidget(PageControl1, 1);

    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    ButtonKapat = new QPushButton(QStringLiteral("Kapat"));
    ButtonKapat->setObjectName(QStringLiteral("ButtonKapat"));
    ButtonKapat->setAutoDefault(false);
    alt->addWidget(ButtonKapat);
    ana->addLayout(alt);
    // Goes through close(), so closeEvent's save question applies to this button too.
    connect(ButtonKapat, &QPushButton::clicked, this, &QWidget::close);
    resize(760, 560);

    TAcikKart kart;
    kart.Form = this;
    kart.AlanKontrolu = [this](const QString& a) { return AlanKontrolu(a); };
    kart.IlkSayfayaGec = [this] {
        PageControl1->setCurrentIndex(0);
        if (QWidget* w = AlanKontrolu(QStringLiteral("ADI")))
            w->setFocus();
    };
    // KartAc and the destructor's KartKapat use the same name. The callbacks give the data module
    // this card's field lookup and a way to return it to its first tab with ADI focused.
    vm().KartAc(QStringLiteral("TK_TelefonAdresF"), std::move(kart));
}

TK_TelefonAdresF::~TK_TelefonAdresF() {
    // Checked because the data module may already be gone when the card is destroyed.
    if (D_Genel)
        D_Genel->KartKapat(QStringLiteral("TK_TelefonAdresF"));
}

QWidget* TK_TelefonAdresF::AlanKontrolu(const QString& AlanAdi) const {
    const auto i = alanlar_.find(AlanAdi);
    return i == alanlar_.end() ? nullptr : i->second;
}

void TK_TelefonAdresF::veriAc() {
    db::DataSet& ds = vm().TelAd_Ds;
    // The key is cut to a whole number for the condition, e.g. 42.0 becomes "BLKODU=42". An empty
    // condition opens the whole table.
    if (TelAdSecilenKod > 0)
        TabloAc(ds, QStringLiteral("TELEFON_ADRES"),
                QStringLiteral("BLKODU=") + QString::number(static_cast<qint64>(TelAdSecilenKod)));
    else
        TabloAc(ds, QStringLiteral("TELEFON_ADRES"), QString());
    // Reset so that a later open without a chosen row does not reuse an old key.
    TelAdSecilenKod = 0;
}

void TK_TelefonAdresF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The setup below runs once. Later data refreshes come through WM_FORMHAZIR.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("elefonDefteri2")));
    ui::runGuarded([this] { veriAc(); });
    PageControl1->setCurrentIndex(0);
    if (QWidget* w = AlanKontrolu(QStringLiteral("ADI")))
        w->setFocus();
}

bool TK_TelefonAdresF::event(QEvent* e) {
    if (e->type() == WM_FORMHAZIR) {
        // Reopens the data, with the key the list may have set meanwhile. Errors are reported by
        // runGuarded and the card stays open.
        ui::runGuarded([this] { veriAc(); });
        return true;
    }
    return QDialog::event(e);
}

QString TK_TelefonAdresF::WebAdresi(const QString& Metin) {
    QString t = Metin.trimmed();
    if (t.isEmpty())
        return {};
    if (!t.contains(QStringLiteral("://")))
        t = QStringLiteral("http://") + t;
    const QUrl u(t, QUrl::TolerantMode);
    if (!u.isValid() || u.host().isEmpty() ||
        (u.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
         u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0))
        return {};
    return u.toString(QUrl::FullyEncoded);
}

void TK_TelefonAdresF::WebAc(const QString& Alan) {
    db::DataSet& ds = vm().TelAd_Ds;
    // A closed dataset counts as an empty address.
    const QString metin = ds.active() ? ds.fieldByName(Alan).asString().trimmed() : QString();
    if (metin.isEmpty()) {
        MesajGoster(QStringLiteral("WEB adresi boş olduğu için sayfa açılamaz"), MesajTipi);
        return;
    }
    const QString adres = WebAdresi(metin);
    if (adres.isEmpty()) {
        MesajGoster(QStringLiteral("Geçerli bir WEB adresi değil: ") + metin, MesajTipi);
        return;
    }
    dev::masaustuAc(adres);
}

void TK_TelefonAdresF::EpostaAt(const QString& Alan) {
    db::DataSet& ds = vm().TelAd_Ds;
    const QString adres = ds.active() ? ds.fieldByName(Alan).asString().trimmed() : QString();
    if (adres.isEmpty()) {
        MesajGoster(QStringLiteral("Mail adresi boş olduğu için E-mail atılamaz."), MesajTipi);
        return;
    }
    // The mail address is handed on as stored, trimmed, with no format check.
    EPostaAc(adres);
}

bool TK_TelefonAdresF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return and Enter move the focus to the next control and are consumed, so they never
        // reach the dialog's default handling.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (k->text() == QLatin1String("'"))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void TK_TelefonAdresF::closeEvent(QCloseEvent* e) {
    db::DataSet& ds = vm().TelAd_Ds;
    // Only a row being edited prompts. Yes posts and No cancels. If either fails, runGuarded
    // returns false and the card stays open. The third answer also keeps it open.
    if (ds.editing()) {
        const int cevap = MesajSoruIptal(QStringLiteral("Yapılan değişiklikler kaydedilsin mi?"));
        bool kapat = true;
        if (cevap == IDYES)
            kapat = ui::runGuarded([&ds] { ds.post(); });
        else if (cevap == IDNO)
            kapat = ui::runGuarded([&ds] { ds.cancel(); });
        else
            kapat = false;
        if (!kapat) {
            e->ignore();
            return;
        }
    }
    // TelAd_Ds belongs to the data module, so it stays closed after the card goes.
    ds.close();
    e->accept();
}

void TK_TelefonAdresF::reject() {
    // Esc comes here. Routing it through close() makes it ask about unsaved edits, and the dialog
    // is rejected only when closeEvent accepted.
    if (close())
        QDialog::reject();
}
