/*
 * Edits the current row of the data module's Personel_Ds in one card: a navigator, data-bound
 * edits listed in alanlar_ by field name, and a password box that is not bound to any field. The
 * constructor registers the card with the data module and chains a beforePost hook onto
 * Personel_Ds. The destructor puts the previous hook back and unregisters the card. Typed password
 * text goes into USERPWD through sifreBag_, and the hook writes it again before each post. An
 * event filter maps the letters typed into the user name and password boxes. Closing asks whether
 * pending changes should be saved.
 */
#include "records/staff/K_PersonelU.h"

#include "components/BiDiDBNavigator.h"
#include "components/MvCalc.h"
#include "components/MvDBCustomEdit.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/MvGenelU.h"
#include "records/KayitPenceresiU.h"
#include "platform/devices/ProgramBaslatici.h"
#include "platform/ui/SilentAbort.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

TK_PersonelF* K_PersonelF = nullptr;

namespace {

// Throws rather than returning null, so every caller can use the result directly.
TD_Genel& vm() {
    if (!D_Genel)
        throw std::logic_error("the staff card needs the data module");
    return *D_Genel;
}

bool enterMi(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

QChar TK_PersonelF::KullaniciHarfi(QChar c) { return BuyukHarfAscii(c); }

// The password letter is the user-name letter lowered; a null result is kept null so that the
// event filter drops the key.
QChar TK_PersonelF::SifreHarfi(QChar c) {
    const QChar b = BuyukHarfAscii(c);
    return b.isNull() ? b : b.toLower();
}

TK_PersonelF::TK_PersonelF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_PersonelF"));
    setWindowTitle(QStringLiteral("Personel Kaydı"));
    // Throws before any widget is made when the data module is missing.
    TD_Genel& v = vm();
    db::DataSet* ds = &v.Personel_Ds;

    auto* ana = new QVBoxLayout(this);
    auto* ust = new QHBoxLayout;
    auto* resim = new QLabel;
    resim->setObjectName(QStringLiteral("ImageTOP"));
    auto* baslik = new QLabel(QStringLiteral("Personel Kaydı"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    QFont bf = baslik->font();
    bf.setBold(true);
    bf.setPointSize(bf.pointSize() + 3);
    baslik->setFont(bf);
    ust->addWidget(resim);
    ust->addWidget(baslik, 1);
    ana->addLayout(ust);

    BiDiDBNavigator1 = new TBiDiDBNavigator;
    BiDiDBNavigator1->setObjectName(QStringLiteral("BiDiDBNavigator1"));
    BiDiDBNavigator1->SetDataSource(ds);
    ana->addWidget(BiDiDBNavigator1);

    // Each edit is bound to Personel_Ds and filtered by this dialog for Enter and letter mapping,
    // and is listed in alanlar_ for AlanKontrolu.
    auto duzenle = [this, ds](const char* alan) {
        auto* e = new TMvDBCustomEdit;
        e->setObjectName(QStringLiteral("DBEdit") + QLatin1String(alan));
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(alan));
        e->installEventFilter(this);
        alanlar_[QString::fromLatin1(alan)] = e;
        return e;
    };

    auto* kimlik = new QFormLayout;
    DBEditUSERNAME = duzenle("USERNAME");
    kimlik->addRow(QStringLiteral("Kullanıcı Adı"), DBEditUSERNAME);
    // The box is never bound to USERPWD and is filled only by typing, so the stored value is never
    // shown in it.
    EditUSERPWD = new QLineEdit;
    EditUSERPWD->setObjectName(QStringLiteral("EditUSERPWD"));
    EditUSERPWD->setEchoMode(QLineEdit::Password);
    EditUSERPWD->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EditUSERPWD->setMaxLength(20);
    EditUSERPWD->installEventFilter(this);
    alanlar_[QStringLiteral("USERPWD")] = EditUSERPWD;
    kimlik->addRow(QStringLiteral("Parolası"), EditUSERPWD);
    ana->addLayout(kimlik);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* genel = new QWidget;
    genel->setObjectName(QStringLiteral("TabGenel"));
    auto* gf = new QFormLayout(genel);
    TMvDBCustomEdit* kod = duzenle("BLPERKODU");
    kod->SetReadOnly(true);
    gf->addRow(QStringLiteral("Kodu "), kod);
    gf->addRow(QStringLiteral("Ad "), duzenle("ADI"));
    gf->addRow(QStringLiteral("Soyad "), duzenle("SOYADI"));
    gf->addRow(QStringLiteral("Baba Adı "), duzenle("BABA_ADI"));
    gf->addRow(QStringLiteral("Özel Kodu "), duzenle("OZELKODU"));
    gf->addRow(QStringLiteral("Sicil No "), duzenle("SICIL_NO"));
    gf->addRow(QStringLiteral("Telefon "), duzenle("TELEFONU"));
    gf->addRow(QStringLiteral("Doğum Tarihi "), duzenle("DOG_TARIHI"));
    gf->addRow(QStringLiteral("Doğum Yeri "), duzenle("DOG_YERI"));
    gf->addRow(QStringLiteral("Adres "), duzenle("ADRES"));
    PageControl1->addTab(genel, QStringLiteral("Genel Bilgiler"));
    auto* ozel = new QWidget;
    ozel->setObjectName(QStringLiteral("TabOzel"));
    auto* of = new QFormLayout(ozel);
    of->addRow(QStringLiteral("Cep Tel. "), duzenle("CEP_TEL"));
    auto* posta = new QHBoxLayout;
    posta->addWidget(duzenle("E_MAIL"), 1);
    ButtonMailYaz = new QPushButton(QStringLiteral("Mail yaz"));
    ButtonMailYaz->setObjectName(QStringLiteral("ButtonMailYaz"));
    ButtonMailYaz->setAutoDefault(false);
    posta->addWidget(ButtonMailYaz);
    of->addRow(QStringLiteral("E-Mail "), posta);
    of->addRow(QStringLiteral("Banka Adı "), duzenle("BANKA_ADI"));
    of->addRow(QStringLiteral("Hesap No "), duzenle("BANKA_NO"));
    of->addRow(QStringLiteral("Açıklama "), duzenle("ACIKLAMA"));
    PageControl1->addTab(ozel, QStringLiteral("Özel Bilgiler"));
    ana->addWidget(PageControl1, 1);

    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    ButtonKapat = new QPushButton(QStringLiteral("  Kapat  "));
    ButtonKapat->setObjectName(QStringLiteral("ButtonKapat"));
    ButtonKapat->setAutoDefault(false);
    alt->addWidget(ButtonKapat);
    ana->addLayout(alt);
    setMinimumWidth(560);

    connect(ButtonKapat, &QPushButton::clicked, this, &QWidget::close);
    // F12: the main window's calculator.
    auto* hesap = new QShortcut(QKeySequence(Qt::Key_F12), this);
    hesap->setObjectName(QStringLiteral("KisayolHesapMakinesi"));
    connect(hesap, &QShortcut::activated, this, [] {
        if (KayitPenceresi && KayitPenceresi->HesapMakinesi())
            ui::runGuarded([] { KayitPenceresi->HesapMakinesi()->Execute(); });
    });
    connect(ButtonMailYaz, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { MailYazClick(); }); });
    // textEdited fires only on typing, not on clear(), so emptying the box when the row changes
    // does not write an empty value back.
    connect(EditUSERPWD, &QLineEdit::textEdited, this, [this](const QString& t) { sifreYazildi(t); });
    // The password box empties whenever the row is left, saved or its
    // changes dropped.
    sifreBag_.SetDataSource(ds);
    sifreBag_.SetFieldName(QStringLiteral("USERPWD"));
    // While the field is still being edited the typed text stays; the box empties once editing
    // ends or the row changes.
    auto bosalt = [this] {
        if (!sifreBag_.Editing())
            EditUSERPWD->clear();
    };
    sifreBag_.OnDataChange = bosalt;
    sifreBag_.OnEditingChange = bosalt;
    sifreBag_.OnActiveChange = bosalt;

    // Every post of the row carries the typed password again, so that a
    // post that failed after the data module made its digest never digests
    // the digest on the next try.
    oncekiKayitOncesi_ = ds->beforePost;
    ds->beforePost = [this](db::DataSetBase& d) {
        if (!EditUSERPWD->text().isEmpty())
            d.fieldByName(QStringLiteral("USERPWD")).setValue(EditUSERPWD->text());
        if (oncekiKayitOncesi_)
            oncekiKayitOncesi_(d);
    };

    // Lets the data module reach the card's edits by field name and return to the first tab with
    // the focus on ADI.
    TAcikKart kart;
    kart.Form = this;
    kart.AlanKontrolu = [this](const QString& a) { return AlanKontrolu(a); };
    kart.IlkSayfayaGec = [this] {
        PageControl1->setCurrentIndex(0);
        if (QWidget* w = AlanKontrolu(QStringLiteral("ADI")))
            w->setFocus();
    };
    v.KartAc(QStringLiteral("TK_PersonelF"), std::move(kart));
    // The user name is given once, with a new member.
    DBEditUSERNAME->setEnabled(ds->state() == db::DataSetState::Insert);
}

TK_PersonelF::~TK_PersonelF() {
    // Detached while the dialog is still whole, so that no later change of Personel_Ds calls back
    // into this card.
    sifreBag_.SetDataSource(nullptr);
    if (D_Genel) {
        D_Genel->Personel_Ds.beforePost = oncekiKayitOncesi_;
        D_Genel->KartKapat(QStringLiteral("TK_PersonelF"));
    }
}

QWidget* TK_PersonelF::AlanKontrolu(const QString& AlanAdi) const {
    const auto i = alanlar_.find(AlanAdi);
    return i == alanlar_.end() ? nullptr : i->second;
}

// A password typed into the box is the member's new password; an emptied
// box gives the stored one back.
void TK_PersonelF::sifreYazildi(const QString& metin) {
    TD_Genel& v = vm();
    db::DataSet& ds = v.Personel_Ds;
    if (!ds.active())
        return;
    // If the row cannot enter edit, the box is cleared so that it never shows text the field does
    // not hold.
    if (!ds.editing() && !ui::runGuarded([&ds] { ds.edit(); })) {
        EditUSERPWD->clear();
        return;
    }
    db::Field& f = ds.fieldByName(QStringLiteral("USERPWD"));
    // Three cases: typed text becomes the value; an emptied box on a new row gives null; on a
    // stored row it gives back the old value, so nothing changes.
    const QVariant deger = !metin.isEmpty() ? QVariant(metin)
                           : ds.state() == db::DataSetState::Insert ? QVariant()
                                                                    : f.oldValue();
    ui::runGuarded([this, &deger] { sifreBag_.SetFieldValue(deger); });
}

bool TK_PersonelF::eventFilter(QObject* o, QEvent* e) {
    // The flag lets the event that is sent again below pass through untouched instead of being
    // mapped a second time.
    if (e->type() != QEvent::KeyPress || tusGonderiliyor_)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (enterMi(k)) {
        if (o == DBEditUSERNAME)
            EditUSERPWD->setFocus();
        else
            focusNextChild();
        // Enter is consumed in every filtered edit: from the user name it goes to the password
        // box, from any other edit to the next field.
        return true;
    }
    if (o != DBEditUSERNAME && o != EditUSERPWD)
        return QDialog::eventFilter(o, e);
    const QString t = k->text();
    // Only one printable character without Ctrl or Alt is mapped, so shortcuts and editing keys
    // pass unchanged.
    if (t.size() != 1 || !t[0].isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QDialog::eventFilter(o, e);
    const QChar m = o == EditUSERPWD ? SifreHarfi(t[0]) : KullaniciHarfi(t[0]);
    // A null mapping means the key is rejected and swallowed.
    if (m.isNull())
        return true;
    if (m == t[0])
        return QDialog::eventFilter(o, e);
    // The same key code and modifiers are sent with the mapped text, and the original press is
    // dropped.
    QKeyEvent yeni(QEvent::KeyPress, k->key(), k->modifiers(), QString(m));
    tusGonderiliyor_ = true;
    QCoreApplication::sendEvent(o, &yeni);
    tusGonderiliyor_ = false;
    return true;
}

void TK_PersonelF::MailYazClick() {
    // The address is empty when the dataset is closed; spaces are trimmed before the check.
    const QString adres = vm().Personel_Ds.active()
                              ? vm().Personel_Ds.fieldByName(QStringLiteral("E_MAIL")).asString().trimmed()
                              : QString();
    if (adres.isEmpty()) {
        MesajKutusu(QStringLiteral("Mail adresi boş olduğu için E-mail atılamaz"), QStringLiteral("Dikkat"),
                    MB_OK + MB_ICONINFORMATION);
        return;
    }
    dev::epostaAc(adres);
}

void TK_PersonelF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The setup below runs only on the first show, not each time the dialog is shown again.
    if (gosterildi_)
        return;
    gosterildi_ = true;
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("PersonelKayt1")));
    PageControl1->setCurrentIndex(0);
    ui::runGuarded([] {
        TD_Genel& v = vm();
        // The dataset is opened only if closed, and the after-scroll handler then runs for the
        // current row.
        if (!v.Personel_Ds.active())
            v.Personel_Ds.open();
        v.Personel_DsAfterScroll(v.Personel_Ds);
    });
    if (QWidget* w = AlanKontrolu(QStringLiteral("ADI")))
        w->setFocus();
}

void TK_PersonelF::closeEvent(QCloseEvent* e) {
    db::DataSet& ds = vm().Personel_Ds;
    if (ds.editing()) {
        const int cevap = MesajKutusu(QStringLiteral("Personel kartı üzerindeki değişiklik kaydedilsin mi?"),
                                      QStringLiteral("Soru"), MB_YESNOCANCEL + MB_ICONQUESTION);
        bool kapat = true;
        // Yes posts, and the hook writes the typed password again; No drops the changes; any other
        // answer keeps the card open.
        if (cevap == IDYES)
            kapat = ui::runGuarded([&ds] { ds.post(); });
        else if (cevap == IDNO)
            kapat = ui::runGuarded([&ds] { ds.cancel(); });
        else
            kapat = false;
        // A post or cancel that fails also keeps the card open with the edits in place.
        if (!kapat) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

void TK_PersonelF::reject() {
    // Escape goes through close so that it asks the same question; the dialog is rejected only if
    // the close was accepted.
    if (close())
        QDialog::reject();
}
