// The exit payment screen: shows the plate, entry time, duration and fee of
// a vehicle inside, lets the operator choose the tariff, a car wash, an
// "other" amount, the plate's old debt and the payment type, writes the exit
// into the movement row and calls the main window back for the barriers,
// the receipt, the customer displays and the exit panel. Cut down, the same
// screen changes a vehicle's information.
#include "records/payment/K_OdemeU.h"
#include "data/ParaKurallari.h"
#include "records/payment/OdemeArayuzuU.h"

#include "components/MvWinButton.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "data/MvStorage.h"
#include "data/OturumU.h"
#include "lanes/F_MusteriBilgiU.h"
#include "vehicleflow/OdemeToplamU.h"
#include "vehicleflow/UcretHesaplaU.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/Turkish.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include <QDebug>

#include <cmath>
#include <ibase.h>
#include <optional>
#include <stdexcept>

TK_OdemeF* K_OdemeF = nullptr;
TOdemeArayuzu* OdemeArayuzu = nullptr;
std::function<void(double BLYEKODU, bool Cikis)> YediEminKartiGoster;

namespace {

// The screen that holds the data module's movement dataset.
const TK_OdemeF* ortakHareketSahibi = nullptr;

QString metin(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
double sayi(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }
bool bos(db::DataSetBase& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).isNull(); }
void yaz(db::DataSetBase& ds, const char* alan, const QVariant& deger) {
    ds.fieldByName(QString::fromLatin1(alan)).setValue(deger);
}

QString para(double tutar) { return text::formatFloat(ParaFormati, tutar); }

// The subscription frees the park fee only while it is valid: a subscriber
// whose subscription ended, who is inactive, or who has no park right on
// this weekday leaves as a non-subscriber and pays the tariff's fee, as the
// entry told them.
bool AbonelikGecerli(TOdemeArayuzu& a) {
    return a.AboneBilgi().AboneKodu > 0 && SonAboneDurumu != 0 && SonAboneDurumu != 1 && SonAboneDurumu != 3;
}

TOdemeArayuzu& anaForm() {
    if (!OdemeArayuzu)
        throw std::logic_error("The payment screen needs the main window");
    return *OdemeArayuzu;
}

TD_Genel& veriModulu() {
    if (!D_Genel)
        throw std::logic_error("The payment screen needs the data module");
    return *D_Genel;
}

// A column of the car-park settings row; empty when there is none.
QString ayarMetni(const char* alan) {
    db::DataSet& a = veriModulu().Ayar_Ds;
    if (!a.active())
        a.open();
    if (a.isEmpty())
        return QString();
    db::Field* f = a.findField(QString::fromLatin1(alan));
    return f ? f->asString() : QString();
}

// A tariff key as the tariff lists hold it ("12", "0").
double anahtarSayi(const QString& s) { return text::parseNumber(s).value_or(0.0); }

bool sifirMi(double d) { return std::fabs(d) < 1e-9; }

} // namespace

// ---------------------------------------------------------------------------
// Amount edit

TOdemeTutarEdit::TOdemeTutarEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The box holds an amount past what a money box takes as it was typed:
    // it is refused with its message once the typing ends (and by the
    // screen's buttons), never cut to the digits that fitted.
    setRange(-kTutarKutusuKapasitesi, kTutarKutusuKapasitesi);
    setDecimals(OndalikBasamak);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setKeyboardTracking(false);
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        // One message at a time: the focus moves while it is shown.
        if (isReadOnly() || SinirIcinde() || uyariAcik_)
            return;
        uyariAcik_ = true;
        QPointer<TOdemeTutarEdit> k(this);
        MesajGoster(EnBuyukTutarMesaji(), 1, this);
        if (!k)
            return;
        uyariAcik_ = false;
        // Back to the amount, to be typed again.
        if (isVisible()) {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        }
    });
}

bool TOdemeTutarEdit::SinirIcinde() const { return !(std::fabs(value()) > kEnBuyukTutar); }

QString TOdemeTutarEdit::textFromValue(double value) const { return text::formatFloat(ParaFormati, value); }

double TOdemeTutarEdit::valueFromText(const QString& text) const {
    // A typed amount is taken at the car park's precision, as it shows.
    return ParaYuvarla(text::parseNumber(text).value_or(0.0));
}

QValidator::State TOdemeTutarEdit::validate(QString& input, int&) const {
    const QString s = input.trimmed();
    if (s.isEmpty() || s == QLatin1String("-"))
        return QValidator::Intermediate;
    // Any amount, however large: one past what the box takes is refused
    // with its message, not dropped key by key.
    if (text::parseNumber(s))
        return QValidator::Acceptable;
    static const QRegularExpression kismi(QStringLiteral("^-?[0-9.]*,?[0-9]*$"));
    return kismi.match(s).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void TOdemeTutarEdit::fixup(QString& input) const {
    if (!text::parseNumber(input))
        input = textFromValue(value());
}

// ---------------------------------------------------------------------------
// Radio group

TOdemeSecimGrubu::TOdemeSecimGrubu(const QString& Baslik, const QStringList& Ogeler, QWidget* parent)
    : QGroupBox(Baslik, parent), grup_(new QButtonGroup(this)) {
    auto* l = new QVBoxLayout(this);
    for (int i = 0; i < Ogeler.size(); ++i) {
        auto* d = new QRadioButton(Ogeler.at(i), this);
        grup_->addButton(d, i);
        dugmeler_ << d;
        l->addWidget(d);
    }
    connect(grup_, &QButtonGroup::idToggled, this, [this](int id, bool secili) {
        if (secili)
            emit Degisti(id);
    });
}

int TOdemeSecimGrubu::ItemIndex() const { return grup_->checkedId(); }

void TOdemeSecimGrubu::SetItemIndex(int Indeks) {
    if (Indeks >= 0 && Indeks < dugmeler_.size()) {
        dugmeler_.at(Indeks)->setChecked(true);
        return;
    }
    if (QAbstractButton* b = grup_->checkedButton()) {
        grup_->setExclusive(false);
        b->setChecked(false);
        grup_->setExclusive(true);
    }
}

QString TOdemeSecimGrubu::Oge(int Indeks) const {
    return Indeks >= 0 && Indeks < dugmeler_.size() ? dugmeler_.at(Indeks)->text() : QString();
}

QRadioButton* TOdemeSecimGrubu::Dugme(int Indeks) const {
    return Indeks >= 0 && Indeks < dugmeler_.size() ? dugmeler_.at(Indeks) : nullptr;
}

// ---------------------------------------------------------------------------
// Creation

TK_OdemeF::TK_OdemeF(QWidget* parent)
    : QDialog(parent),
      kendiHareketi_(ortakHareketSahibi ? std::make_unique<db::DataSet>(veriModulu().Vandrel_DB,
                                                                        veriModulu().Vandrel_Tr,
                                                                        QStringLiteral("HareketIslemDS"))
                                        : nullptr),
      HareketIslemDS(kendiHareketi_ ? *kendiHareketi_ : veriModulu().HareketIslem_Ds),
      tarifeler_(std::make_unique<TTarifeOnbellegi>(veriModulu())) {
    if (!kendiHareketi_)
        ortakHareketSahibi = this;
    setObjectName(QStringLiteral("K_OdemeF"));
    FormCreate();
    K_OdemeF = this;
}

TK_OdemeF::~TK_OdemeF() {
    if (GridTarifeDTModel)
        GridTarifeDTModel->setDataSet(nullptr);
    // The data module's dataset goes back closed, with what this screen
    // left unposted dropped (as the screen's own dataset is) and none of
    // the screen's handlers.
    if (HareketIslemDS.editing())
        HareketIslemDS.cancel();
    HareketIslemDS.close();
    HareketIslemDS.onCalcFields = nullptr;
    HareketIslemDS.afterPost = nullptr;
    HareketIslemDS.afterDelete = nullptr;
    if (ortakHareketSahibi == this)
        ortakHareketSahibi = nullptr;
    if (K_OdemeF == this)
        K_OdemeF = nullptr;
}

void TK_OdemeF::FormCreate() {
    setWindowTitle(QStringLiteral("Ödeme"));
    resize(640, 720);

    // The movement row and its calculated fields.
    HareketIslemDS.setSelectSql(
        QStringLiteral("select * from HAREKET\nWHERE ARACDURUM='I'\nORDER BY GIRISTARIHI,GIRISSAATI"));
    // The row is written back by its key; known here, it is not looked up
    // in the database's metadata at every exit.
    HareketIslemDS.setKeyFields(QStringLiteral("BLHRKKODU"));
    using FT = db::FieldType;
    // "Abone Çıkışı" has 12 characters.
    HareketIslemDS.addField(QStringLiteral("ODEMESEKLI"), FT::String, 12, true);
    HareketIslemDS.addField(QStringLiteral("YIKAMA"), FT::String, 10, true);
    HareketIslemDS.addField(QStringLiteral("UCR_TURU_C"), FT::String, 50, true);
    HareketIslemDS.addField(QStringLiteral("PLAKABARKOD"), FT::String, 17, true);
    for (const char* ad : {"ICYIKAMASTR", "DISYIKAMASTR", "ICDISYIKAMASTR"}) {
        HareketIslemDS.addField(QString::fromLatin1(ad), FT::Boolean, 0, true);
        HareketIslemDS.props(QString::fromLatin1(ad)).displayFormat = QStringLiteral("Evet;");
    }
    for (const char* ad : {"TOPLAMUCRET", "ODENEN", "EKUCRET"}) {
        HareketIslemDS.props(QString::fromLatin1(ad)).displayFormat = ParaFormati;
        HareketIslemDS.props(QString::fromLatin1(ad)).editFormat = ParaFormati;
    }
    HareketIslemDS.onCalcFields = [](db::DataSetBase& ds) {
        const QVariant odeme = ds.fieldByName(QStringLiteral("ODEMETURU")).value();
        QString odemeSekli;
        if (odeme.isValid() && !odeme.isNull()) {
            switch (odeme.toInt()) {
            case 0: odemeSekli = QStringLiteral("Nakit"); break;
            case 1: odemeSekli = QStringLiteral("Kredi Kartı"); break;
            case -1: odemeSekli = QStringLiteral("Abone Çıkışı"); break;
            case -2: odemeSekli = QStringLiteral("İptal"); break;
            default: break;
            }
        }
        yaz(ds, "ODEMESEKLI", odemeSekli);
        QString yikama;
        if (metin(ds, "ICYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("İç");
        if (metin(ds, "DISYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("Dış");
        if (metin(ds, "ICDISYIKAMA") == QLatin1String("1")) yikama = QStringLiteral("İç ve Dış");
        yaz(ds, "YIKAMA", yikama);
        QString tarife;
        if (bos(ds, "UCR_TURU")) {
            tarife = QStringLiteral("Standart");
        } else if (OdemeArayuzu) {
            const double kod = sayi(ds, "UCR_TURU");
            for (const auto& [anahtar, ad] : OdemeArayuzu->UcretTurleri())
                if (sifirMi(anahtarSayi(anahtar) - kod)) {
                    tarife = ad;
                    break;
                }
        }
        yaz(ds, "UCR_TURU_C", tarife);
        yaz(ds, "PLAKABARKOD", QStringLiteral("*") + metin(ds, "PLAKA") + QStringLiteral("*"));
        yaz(ds, "ICYIKAMASTR", metin(ds, "ICYIKAMA") == QLatin1String("1"));
        yaz(ds, "DISYIKAMASTR", metin(ds, "DISYIKAMA") == QLatin1String("1"));
        yaz(ds, "ICDISYIKAMASTR", metin(ds, "ICDISYIKAMA") == QLatin1String("1"));
    };
    // Every post and delete is committed at once (the transaction is kept).
    HareketIslemDS.afterPost = [](db::DataSetBase&) { veriModulu().Vandrel_Tr.commitRetaining(); };
    HareketIslemDS.afterDelete = [](db::DataSetBase&) { veriModulu().Vandrel_Tr.commitRetaining(); };

    // The form's stored values.
    FS_Ayar = std::make_unique<TMvStorage>();
    FS_Ayar->AddItem(QStringLiteral("TOPL_DAHIL"), QStringLiteral("False"));
    FS_Ayar->Loaded();
    FS_Ayar->SetFileName(IniDizini() + QStringLiteral("K_OdemeF.Ini"));

    auto* ana = new QVBoxLayout(this);

    // Title, fee display, plate, entry and duration.
    LabelBaslik = new QLabel(QStringLiteral("Ödeme"), this);
    LabelBaslik->setObjectName(QStringLiteral("LabelBaslik"));
    QFont bf = LabelBaslik->font();
    bf.setPointSize(16);
    bf.setBold(true);
    LabelBaslik->setFont(bf);
    ana->addWidget(LabelBaslik);

    LCDUcret = new TLcdGosterge(15, this);
    LCDUcret->setObjectName(QStringLiteral("LCDUcret"));
    LCDUcret->setMinimumHeight(60);
    ana->addWidget(LCDUcret);

    auto* bilgi = new QGridLayout;
    Label3 = new QLabel(QStringLiteral("Plaka"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->installEventFilter(this);
    LabelPlaka = new QLabel(this);
    LabelPlaka->setObjectName(QStringLiteral("LabelPlaka"));
    QFont pf = LabelPlaka->font();
    pf.setPointSize(14);
    pf.setBold(true);
    LabelPlaka->setFont(pf);
    sLabelFX1 = new QLabel(QStringLiteral("A"), this);
    sLabelFX1->setObjectName(QStringLiteral("sLabelFX1"));
    sLabelFX1->setToolTip(QStringLiteral("Abone"));
    sLabelFX1->setFont(pf);
    sLabelFX1->hide();
    LabelTarih = new QLabel(this);
    LabelTarih->setObjectName(QStringLiteral("LabelTarih"));
    LabelSure = new QLabel(this);
    LabelSure->setObjectName(QStringLiteral("LabelSure"));
    LabelSure->hide();
    bilgi->addWidget(Label3, 0, 0);
    bilgi->addWidget(LabelPlaka, 0, 1);
    bilgi->addWidget(sLabelFX1, 0, 2);
    bilgi->addWidget(new QLabel(QStringLiteral("Giriş"), this), 1, 0);
    bilgi->addWidget(LabelTarih, 1, 1, 1, 2);
    bilgi->addWidget(new QLabel(QStringLiteral("Süre"), this), 2, 0);
    bilgi->addWidget(LabelSure, 2, 1, 1, 2);
    ana->addLayout(bilgi);

    GridTarifeDT = new QTableView(this);
    GridTarifeDT->setObjectName(QStringLiteral("GridTarifeDT"));
    GridTarifeDTModel = new ui::DataSetModel(&veriModulu().MTarifeDT, this);
    GridTarifeDTModel->setColumns({{QStringLiteral("BASLANGIC_TARIHI"), QStringLiteral("Tarih1")},
                                   {QStringLiteral("BASLANGIC_SAAT"), QStringLiteral("Saat1")},
                                   {QStringLiteral("BITIS_TARIHI"), QStringLiteral("Tarih2")},
                                   {QStringLiteral("BITIS_SAAT"), QStringLiteral("Saat2")},
                                   {QStringLiteral("BLUCRKODU"), QStringLiteral("BLUCRKodu")}});
    GridTarifeDT->setModel(GridTarifeDTModel);
    GridTarifeDT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTarifeDT->setMaximumHeight(120);
    GridTarifeDT->hide();
    ana->addWidget(GridTarifeDT);

    // Notes and the two free texts.
    auto* notlar = new QGroupBox(QStringLiteral("Ek Bilgi (Açıklama)"), this);
    auto* nl = new QGridLayout(notlar);
    MemoACIKLA = new QPlainTextEdit(notlar);
    MemoACIKLA->setObjectName(QStringLiteral("MemoACIKLA"));
    MemoACIKLA->setMaximumHeight(60);
    connect(MemoACIKLA, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = MemoACIKLA->toPlainText();
        if (t.size() <= 200)
            return;
        MemoACIKLA->setPlainText(t.left(200));
        QTextCursor c = MemoACIKLA->textCursor();
        c.movePosition(QTextCursor::End);
        MemoACIKLA->setTextCursor(c);
    });
    nl->addWidget(MemoACIKLA, 0, 0, 1, 2);
    LabelTANIM1 = new QLabel(QStringLiteral("Özel Tanım - 1"), notlar);
    LabelTANIM1->setObjectName(QStringLiteral("LabelTANIM1"));
    LabelTANIM2 = new QLabel(QStringLiteral("Özel Tanım - 2"), notlar);
    LabelTANIM2->setObjectName(QStringLiteral("LabelTANIM2"));
    EditTANIM1 = new QLineEdit(notlar);
    EditTANIM1->setObjectName(QStringLiteral("EditTANIM1"));
    EditTANIM1->setMaxLength(100);
    EditTANIM2 = new QLineEdit(notlar);
    EditTANIM2->setObjectName(QStringLiteral("EditTANIM2"));
    EditTANIM2->setMaxLength(100);
    nl->addWidget(LabelTANIM1, 1, 0);
    nl->addWidget(EditTANIM1, 1, 1);
    nl->addWidget(LabelTANIM2, 2, 0);
    nl->addWidget(EditTANIM2, 2, 1);
    ana->addWidget(notlar);

    // Tariff.
    PanelUcret = new QGroupBox(QStringLiteral("Ücret Tarifesi"), this);
    PanelUcret->setObjectName(QStringLiteral("PanelUcret"));
    ComboUCRET = new QComboBox(PanelUcret);
    ComboUCRET->setObjectName(QStringLiteral("ComboUCRET"));
    (new QVBoxLayout(PanelUcret))->addWidget(ComboUCRET);
    ana->addWidget(PanelUcret);

    // Old debt.
    Panel6 = new QGroupBox(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* bl = new QHBoxLayout(Panel6);
    bl->addWidget(new QLabel(QStringLiteral("Eski Borç"), Panel6));
    RxCalcEskiBorc = new TOdemeTutarEdit(Panel6);
    RxCalcEskiBorc->setObjectName(QStringLiteral("RxCalcEskiBorc"));
    RxCalcEskiBorc->setReadOnly(true);
    bl->addWidget(RxCalcEskiBorc);
    chkDahilEt = new QCheckBox(QStringLiteral("Toplama Ekle"), Panel6);
    chkDahilEt->setObjectName(QStringLiteral("chkDahilEt"));
    chkSifirla = new QCheckBox(QStringLiteral("Tüm Borçları Sıfırla"), Panel6);
    chkSifirla->setObjectName(QStringLiteral("chkSifirla"));
    bl->addWidget(chkDahilEt);
    bl->addWidget(chkSifirla);
    ana->addWidget(Panel6);

    // Wash, other amount, park fee.
    auto* orta = new QHBoxLayout;
    RadioGroupGiris = new TOdemeSecimGrubu(
        QStringLiteral("Araç Yıkama"),
        {QStringLiteral("Yok"), QStringLiteral("İç Yıkama"), QStringLiteral("Dış Yıkama"),
         QStringLiteral("İç ve Dış Yıkama")},
        this);
    RadioGroupGiris->setObjectName(QStringLiteral("RadioGroupGiris"));
    orta->addWidget(RadioGroupGiris);
    auto* sag = new QVBoxLayout;
    auto* digerSatiri = new QHBoxLayout;
    digerSatiri->addWidget(new QLabel(QStringLiteral("Diğer"), this));
    RxCalcEditDiger = new TOdemeTutarEdit(this);
    RxCalcEditDiger->setObjectName(QStringLiteral("RxCalcEditDiger"));
    // The total follows every key typed here, not only the finished amount.
    RxCalcEditDiger->setKeyboardTracking(true);
    digerSatiri->addWidget(RxCalcEditDiger);
    sag->addLayout(digerSatiri);
    CheckBoxParkUcreti = new QCheckBox(QStringLiteral("Park Ücretini Toplam Hesaba Dahil Et"), this);
    CheckBoxParkUcreti->setObjectName(QStringLiteral("CheckBoxParkUcreti"));
    CheckBoxParkUcreti->hide();
    sag->addWidget(CheckBoxParkUcreti);
    CheckBox1 = new QCheckBox(QStringLiteral("Ödeme Yaptı"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    sag->addWidget(CheckBox1);
    auto* odenecekSatiri = new QHBoxLayout;
    LabelOdenecek = new QLabel(QStringLiteral("Ödenecek Tutar"), this);
    LabelOdenecek->setObjectName(QStringLiteral("LabelOdenecek"));
    RxCalcEdit1 = new TOdemeTutarEdit(this);
    RxCalcEdit1->setObjectName(QStringLiteral("RxCalcEdit1"));
    odenecekSatiri->addWidget(LabelOdenecek);
    odenecekSatiri->addWidget(RxCalcEdit1);
    sag->addLayout(odenecekSatiri);
    RadioGroup1 = new TOdemeSecimGrubu(QStringLiteral("Ödeme Şekli"),
                                       {QStringLiteral("Nakit"), QStringLiteral("Kredi Kartı")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItemIndex(0);
    sag->addWidget(RadioGroup1);
    orta->addLayout(sag, 1);
    ana->addLayout(orta);

    // Buttons.
    PanelButonlar = new QWidget(this);
    PanelButonlar->setObjectName(QStringLiteral("PanelButonlar"));
    auto* dl = new QHBoxLayout(PanelButonlar);
    auto buton = [this, dl](const char* ad, const QString& baslik) {
        auto* b = new TMvWinButton(PanelButonlar);
        b->setObjectName(QString::fromLatin1(ad));
        b->SetCaption(baslik);
        b->setMinimumHeight(40);
        dl->addWidget(b);
        return b;
    };
    MvWinButton2 = buton("MvWinButton2", QStringLiteral("Vazgeç"));
    MvWinButton3 = buton("MvWinButton3", QStringLiteral("Ücretsiz"));
    MvWinButton1 = buton("MvWinButton1", QStringLiteral("Ödemeyi Tamamla Çıkış Yap"));
    MvWinButton4 = buton("MvWinButton4", QStringLiteral("Değişiklikleri Kaydet"));
    MvWinButton4->setToolTip(QStringLiteral("Değişiklikleri Kaydet (Enter)"));
    MvWinButton4->hide();
    ana->addWidget(PanelButonlar);

    // Handlers. Each click runs guarded: an error goes to the application's
    // error handler and the screen stays open.
    MvWinButton2->OnClick = [this](TMvWinButton*) { reject(); };
    MvWinButton1->OnClick = [this](TMvWinButton*) { ui::runGuarded([this] { MvWinButton1Click(); }); };
    MvWinButton3->OnClick = [this](TMvWinButton*) { ui::runGuarded([this] { MvWinButton3Click(); }); };
    MvWinButton4->OnClick = [this](TMvWinButton*) { ui::runGuarded([this] { MvWinButton4Click(); }); };
    connect(ComboUCRET, &QComboBox::activated, this, [this](int) { ui::runGuarded([this] { ComboUCRETChange(); }); });
    connect(RadioGroupGiris, &TOdemeSecimGrubu::Degisti, this, [this](int) { AltDegisti(); });
    connect(CheckBoxParkUcreti, &QCheckBox::toggled, this, [this](bool) { AltDegisti(); });
    connect(chkDahilEt, &QCheckBox::toggled, this, [this](bool) { AltDegisti(); });
    connect(chkSifirla, &QCheckBox::toggled, this, [this](bool) { AltDegisti(); });
    connect(RxCalcEditDiger, &QDoubleSpinBox::valueChanged, this, [this](double) { AltDegisti(); });
    connect(RxCalcEskiBorc, &QDoubleSpinBox::valueChanged, this, [this](double) { AltDegisti(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool odendi) {
        LabelOdenecek->setVisible(odendi);
        RxCalcEdit1->setVisible(odendi);
        RadioGroup1->setVisible(odendi);
    });
    connect(this, &QDialog::finished, this, [this](int) { ui::runGuarded([this] { FormClose(); }); });
}

bool TK_OdemeF::ToplamaDahil() const {
    const QString v = FS_Ayar->ReadValue(QStringLiteral("TOPL_DAHIL")).trimmed();
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

void TK_OdemeF::BilgiDegistirmeDuzeni(const QString& Baslik) {
    bilgiDegistirme_ = true;
    resize(width(), std::max(height() - 152, 200));
    Panel6->hide();
    MvWinButton1->hide();
    MvWinButton3->hide();
    MvWinButton4->show();
    // The save button fills the button bar.
    if (auto* l = qobject_cast<QHBoxLayout*>(PanelButonlar->layout()))
        l->setStretchFactor(MvWinButton4, 1);
    LabelBaslik->setText(Baslik);
    setWindowTitle(Baslik);
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

db::DataSetBase* hareketListesi() {
    return OdemeArayuzu ? OdemeArayuzu->HareketListesi() : nullptr;
}

} // namespace

double TK_OdemeF::KaynakAnahtar() const {
    if (db::DataSetBase* liste = hareketListesi())
        return sayi(*liste, "BLHRKKODU");
    return sayi(veriModulu().Hareket_Ds, "BLHRKKODU");
}

bool TK_OdemeF::YediEminAraci() {
    return HareketIslemDS.active() && !HareketIslemDS.isEmpty() && !sifirMi(sayi(HareketIslemDS, "BLYEKODU"));
}

double TK_OdemeF::YikamaFiyati(int Indeks) const {
    if (Indeks <= 0)
        return 0;
    // The wash prices of the main window's current tariff.
    const TTarife* t = tarifeler_->Tarife(anaForm().AboneBilgi().TarifeKodu);
    return t ? ParaYuvarla(static_cast<double>(t->YikamaUcreti(Indeks))) : 0.0;
}

double TK_OdemeF::ParkUcreti(db::DataSetBase* DataSet, long double Kod) {
    const TTarife* t = tarifeler_->Tarife(Kod);
    return t ? static_cast<double>(TarifeUcreti(veriModulu(), *t, DataSet)) : 0.0;
}

TOdemeGirdisi TK_OdemeF::OdemeGirdisi() {
    TOdemeGirdisi g;
    g.ParkUcreti = ParkUcreti(nullptr, TarifeKodu);
    g.YikamaIndeksi = RadioGroupGiris->ItemIndex();
    g.YikamaUcreti = YikamaFiyati(g.YikamaIndeksi);
    g.EskiBorc = RxCalcEskiBorc->Value();
    g.BorcuEkle = chkDahilEt->isChecked();
    g.Diger = RxCalcEditDiger->Value();
    g.YediEmin = YediEminAraci();
    g.YediEminToplami = g.YediEmin ? sayi(HareketIslemDS, "TOPLAMUCRET") : 0.0;
    g.ParkKutusuGorunur = CheckBoxParkUcreti->isVisibleTo(this);
    g.ParkUcretiDahil = CheckBoxParkUcreti->isChecked();
    g.Abone = AbonelikGecerli(anaForm());
    return g;
}

void TK_OdemeF::SureMetinleriniSec(long double Kod) {
    const TTarife* t = tarifeler_->Tarife(Kod);
    const bool saatsiz = t && t->SaatsizSure;
    etiketSure_ = saatsiz ? sureGun_ : sureUzun_;
    ledSure_ = saatsiz ? sureBos_ : sureSaat_;
    LabelSure->setText(etiketSure_);
}

void TK_OdemeF::AltDegisti() {
    // While the screen opens the total is worked out once at the end.
    if (aciliyor_ || hesaplaniyor_)
        return;
    ui::runGuarded([this] { CheckBox2Click(); });
}

void TK_OdemeF::Bitir(int Sonuc) { done(Sonuc); }

// ---------------------------------------------------------------------------
// Opening

void TK_OdemeF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gosterildi_)
        return;
    if (!ui::runGuarded([this] { FormShow(); }))
        // The row could not be set up: nothing may be written from a
        // half-filled screen, so it closes again.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TK_OdemeF::FormShow() {
    gosterildi_ = true;
    TD_Genel& v = veriModulu();
    TOdemeArayuzu& a = anaForm();
    aciliyor_ = true;
    auto bitti = qScopeGuard([this] { aciliyor_ = false; });
    db::DataSetBase* liste = hareketListesi();

    // 1. Rights of the free exit (the information change has no exit buttons).
    MvWinButton3->setVisible(!bilgiDegistirme_ && YetkiVarMi(QStringLiteral("UCRETSIZ_CIKIS")));

    // 2. The row, by key (one text, kept prepared).
    db::DataSet& h = HareketIslemDS;
    h.close();
    h.setSelectSql(QStringLiteral("SELECT * FROM HAREKET\nWHERE BLHRKKODU=:BLHRKKODU"));
    h.setParam(QStringLiteral("BLHRKKODU"), KaynakAnahtar());
    h.open();

    // 3. Starting tariff.
    const bool abone = a.AboneBilgi().AboneKodu > 0;
    const double baslangic = abone ? a.AboneBilgi().TarifeKodu : (bos(h, "UCR_TURU") ? 0.0 : sayi(h, "UCR_TURU"));
    TarifeKodu = baslangic;

    // 4. Plate, notes, captions, entry.
    LabelPlaka->setText(metin(h, "PLAKA"));
    eskiBorc_ = liste ? 0.0 : PlakaBakiye(metin(h, "PLAKA"), KaynakAnahtar());
    MemoACIKLA->setPlainText(metin(h, "ACIKLA"));
    EditTANIM1->setText(metin(h, "OZEL_TANIM1"));
    EditTANIM2->setText(metin(h, "OZEL_TANIM2"));
    if (const std::optional<QString> b = a.TanimBasligi(1))
        LabelTANIM1->setText(*b);
    if (const std::optional<QString> b = a.TanimBasligi(2))
        LabelTANIM2->setText(*b);
    const QDate girisTarihi = h.fieldByName(QStringLiteral("GIRISTARIHI")).asDate();
    const QTime girisSaati = h.fieldByName(QStringLiteral("GIRISSAATI")).asTime();
    LabelTarih->setText(text::formatDate(girisTarihi) + QStringLiteral(" ") + text::formatTime(girisSaati));

    // 5. Tariffs, read afresh for this screen, once: the fees and prices
    // of this opening take their tariffs from the list just read. Walking
    // the list does not read every tariff's versions on the way: the fee
    // reads those of the tariff it prices.
    {
        TTarifeSurumleriBeklet bekle(v);
        TarifeListesiDoldur(ComboUCRET, nullptr, &UcretKodlari);
    }
    tarifeler_->Temizle(true);
    int secili = ComboUCRET->count() > 0 ? 0 : -1;
    for (int i = 0; i < UcretKodlari.size() && i < ComboUCRET->count(); ++i)
        if (sifirMi(anahtarSayi(UcretKodlari.at(i)) - baslangic)) {
            secili = i;
            break;
        }
    ComboUCRET->setCurrentIndex(secili);
    ComboUCRETChange();

    // 6. Amount formats.
    for (TOdemeTutarEdit* e : {RxCalcEdit1, RxCalcEditDiger, RxCalcEskiBorc})
        e->setDecimals(OndalikBasamak);

    // 7. Focus.
    if (bilgiDegistirme_ || BilgiDegistirmeModu)
        MemoACIKLA->setFocus();
    else
        MvWinButton1->setFocus();

    // 8. The computed total.
    if (liste) {
        hesaplananToplam_ = sayi(*liste, "TOPLAMUCRET");
        LCDUcret->MetinYaz(para(hesaplananToplam_));
    } else {
        hesaplananToplam_ = ParkUcreti(&h, sayi(h, "UCR_TURU"));
    }

    // 9. Impound vehicle.
    if (YediEminAraci()) {
        LCDUcret->MetinYaz(para(hesaplananToplam_));
        TabloAc(v.GenelQ, QStringLiteral("YEDIEMIN"),
                QStringLiteral("BLYEKODU =") + QString::number(sayi(h, "BLYEKODU"), 'f', 0));
        if (!v.GenelQ.isEmpty() && v.GenelQ.fieldByName(QStringLiteral("FIILIHACIZ")).asInteger() == 1)
            MesajGoster(QStringLiteral("Bu Araca Fiili Haciz İşlemi Uygulanmaktadır."), 1);
    }

    // 10.
    RxCalcEdit1->SetValue(hesaplananToplam_);
    LabelSure->show();
    RadioGroupGiris->SetItemIndex(0);

    // 11. Old debt.
    RxCalcEskiBorc->SetValue(eskiBorc_);

    // 12. Wash and extra fee of the row.
    if (metin(h, "ICYIKAMA") == QLatin1String("1")) RadioGroupGiris->SetItemIndex(1);
    if (metin(h, "DISYIKAMA") == QLatin1String("1")) RadioGroupGiris->SetItemIndex(2);
    if (metin(h, "ICDISYIKAMA") == QLatin1String("1")) RadioGroupGiris->SetItemIndex(3);
    if (sayi(h, "EKUCRET") > 0)
        RxCalcEditDiger->SetValue(sayi(h, "EKUCRET"));

    // 13. The park-fee box.
    if (RadioGroupGiris->ItemIndex() > 0 || RxCalcEditDiger->Value() > 0) {
        CheckBoxParkUcreti->show();
        CheckBoxParkUcreti->setChecked(ToplamaDahil() && SonAboneDurumu == -1);
    }

    // 14. Duration.
    QDate cikisTarihi = ProgramTarihi;
    QTime cikisSaati = ProgramSaati;
    if (liste && !bos(*liste, "CIKISTARIHI")) {
        cikisTarihi = liste->fieldByName(QStringLiteral("CIKISTARIHI")).asDate();
        cikisSaati = liste->fieldByName(QStringLiteral("CIKISSAATI")).asTime();
    }
    const long long saniye = std::llround(SureSaniye(girisTarihi, cikisTarihi, girisSaati, cikisSaati));
    sureUzun_ = SureMetni(static_cast<int>(saniye));
    sureSaat_ = QStringLiteral("%1:%2")
                    .arg((saniye / 3600) % 24, 2, 10, QChar('0'))
                    .arg((saniye % 3600) / 60, 2, 10, QChar('0'));
    sureGun_ = QStringLiteral("%1 Gün").arg(girisTarihi.isValid() && cikisTarihi.isValid()
                                                ? girisTarihi.daysTo(cikisTarihi)
                                                : 0);
    sureBos_.clear();
    SureMetinleriniSec(static_cast<int>(sayi(h, "UCR_TURU")));

    // 15.
    aciliyor_ = false;
    MusteriEkrani();
    CheckBox2Click();
    sLabelFX1->setVisible(AbonelikGecerli(a));
    ComboUCRET->setEnabled(YetkiVarMi(QStringLiteral("ODEMETARIFEDEGISTIR")));
    chkSifirla->setEnabled(YetkiVarMi(QStringLiteral("UCRETSIZ_CIKIS")));
    if (!chkSifirla->isEnabled())
        chkSifirla->setChecked(false);
    const bool bilgiDegistir = YetkiVarMi(QStringLiteral("BILGIDEGISTIR"));
    MemoACIKLA->setEnabled(bilgiDegistir);
    EditTANIM1->setEnabled(bilgiDegistir);
    EditTANIM2->setEnabled(bilgiDegistir);
}

// ---------------------------------------------------------------------------
// Tariff change and the total

void TK_OdemeF::ComboUCRETChange() {
    TOdemeArayuzu& a = anaForm();
    const int i = ComboUCRET->currentIndex();
    TarifeKodu = i >= 0 && i < UcretKodlari.size() ? anahtarSayi(UcretKodlari.at(i)) : 0;
    a.UcretTuruIndeksiSec(i);
    // The main window's later wash-fee and fee look-ups use this tariff.
    a.AboneBilgi().TarifeKodu = static_cast<int>(TarifeKodu);

    LCDUcret->MetinYaz(para(ParkUcreti(nullptr, TarifeKodu)));
    SureMetinleriniSec(TarifeKodu);
    CheckBox2Click();
}

void TK_OdemeF::CheckBox2Click() {
    if (hareketListesi())
        return;
    if (hesaplaniyor_)
        return;
    hesaplaniyor_ = true;
    auto bitti = qScopeGuard([this] { hesaplaniyor_ = false; });
    // The old debt of this exit (read once when the screen opened).
    RxCalcEskiBorc->SetValue(eskiBorc_);
    const TOdemeToplami t = OdemeToplamiHesapla(OdemeGirdisi());
    if (t.ParkKutusuGorunur)
        CheckBoxParkUcreti->show();
    LCDUcret->MetinYaz(para(t.Gosterilen));
    RxCalcEdit1->SetValue(t.Gosterilen);
    bitti.dismiss();
    hesaplaniyor_ = false;
    MusteriEkrani();
}

// ---------------------------------------------------------------------------
// Completing the exit

void TK_OdemeF::MvWinButton1Click() {
    // Stored already (the screen is closing): nothing is written twice.
    if (cikisKaydedildi_)
        return;
    TOdemeArayuzu& a = anaForm();
    TD_Genel& v = veriModulu();
    db::DataSet& h = HareketIslemDS;
    const bool yediEmin = YediEminAraci();
    // Amounts still being typed count as typed.
    RxCalcEditDiger->interpretText();
    RxCalcEdit1->interpretText();

    // An amount below zero would be written as a refund nobody gave.
    if (RxCalcEditDiger->Value() < 0) {
        MesajGoster(QStringLiteral("Diğer tutar sıfırdan küçük olamaz."), 1, RxCalcEditDiger);
        return;
    }
    if (CheckBox1->isChecked() && RxCalcEdit1->Value() < 0) {
        MesajGoster(QStringLiteral("Ödenecek tutar sıfırdan küçük olamaz."), 1, RxCalcEdit1);
        return;
    }
    // Amounts past what the totals add are refused, as typed.
    for (TOdemeTutarEdit* e : {RxCalcEditDiger, CheckBox1->isChecked() ? RxCalcEdit1 : nullptr})
        if (e && !e->SinirIcinde()) {
            MesajGoster(EnBuyukTutarMesaji(), 1, e);
            return;
        }

    // 1.-2. The total: the written total never holds the old debt, the paid
    // amount may (the debt is then settled as an overpayment on this row).
    const int yikama = RadioGroupGiris->ItemIndex();
    const double diger = RxCalcEditDiger->Value();
    const double toplam = OdemeToplamiHesapla(OdemeGirdisi()).Yazilan;
    // The fee added to the amounts typed may take the written total past
    // what a row holds: the exit is refused rather than stored over it.
    if (std::fabs(toplam) > kEnBuyukTutar) {
        MesajGoster(QStringLiteral("Bu çıkışın toplam tutarı ") + text::formatFloat(ParaFormati, toplam) +
                        QStringLiteral(" olur. ") + EnBuyukTutarMesaji(),
                    1, RxCalcEditDiger);
        return;
    }

    // Another workstation may have completed this exit meanwhile: the row
    // is written only while the vehicle is still inside, and held until it
    // is.
    if (!HareketIcerideKilitle(v.Vandrel_DB, h.transaction(), sayi(h, "BLHRKKODU"))) {
        MesajGoster(QString::fromUtf8(ZatenCikmisMesaji), 1);
        return;
    }
    hesaplananToplam_ = toplam;

    // 3. The row.
    h.edit();
    yaz(h, "UCR_TURU", static_cast<double>(TarifeKodu));
    yaz(h, "CIKISTARIHI", ProgramTarihi);
    yaz(h, "CIKISSAATI", ProgramSaati);
    yaz(h, "CIKAN", KullaniciAdi);
    yaz(h, "ARACDURUM", QStringLiteral("O"));
    yaz(h, "TOPLAMUCRET", toplam);
    switch (yikama) {
    case 1: yaz(h, "ICYIKAMA", QStringLiteral("1")); break;
    case 2: yaz(h, "DISYIKAMA", QStringLiteral("1")); break;
    case 3: yaz(h, "ICDISYIKAMA", QStringLiteral("1")); break;
    default:
        yaz(h, "ICYIKAMA", QStringLiteral("0"));
        yaz(h, "DISYIKAMA", QStringLiteral("0"));
        yaz(h, "ICDISYIKAMA", QStringLiteral("0"));
        break;
    }
    if (CheckBox1->isChecked())
        yaz(h, "ODENEN", RxCalcEdit1->Value());
    yaz(h, "EKUCRET", diger);
    yaz(h, "TUTARTURU", QStringLiteral("2"));
    yaz(h, "KASA", QStringLiteral("0"));
    yaz(h, "ODEMETURU", RadioGroup1->ItemIndex());
    const QString aciklama = MemoACIKLA->toPlainText();
    const QString tanim1 = EditTANIM1->text();
    const QString tanim2 = EditTANIM2->text();
    yaz(h, "ACIKLA", aciklama.trimmed().isEmpty() ? QStringLiteral("Normal Çıkış işlemi") : aciklama);
    yaz(h, "OZEL_TANIM1", tanim1.trimmed().isEmpty() ? QStringLiteral("Çıkış") : tanim1);
    yaz(h, "OZEL_TANIM2", tanim2.trimmed().isEmpty() ? QStringLiteral("Çıkış işlemi") : tanim2);

    // 4. An impound row stays in edit: the hand-over posts it.
    if (!yediEmin) {
        h.post();
        cikisKaydedildi_ = true;
    }

    // From here on the exit is stored: the remaining steps run and the
    // screen closes, also when one of them fails.
    auto kapat = qScopeGuard([this] { Bitir(QDialog::Accepted); });

    // 5. Exit relay. An impound vehicle leaves only once its hand-over is
    // stored (step 7).
    if (!yediEmin)
        a.BariyerSinyali(2);

    // 6. Receipt. A receipt that cannot be made does not undo the exit.
    const bool makbuz = (SonAboneDurumu == -1 && ProgramOturumu().AyarAcik(QStringLiteral("MAKBUZYAZ"))) ||
                        (SonAboneDurumu != -1 && ProgramOturumu().AyarAcik(QStringLiteral("MAKBUZYAZABONE")));
    if (makbuz) {
        try {
            if (ProgramOturumu().AyarSayi(QStringLiteral("MAKBUZYAZTIP")) != 0)
                a.FisYazdir(h, QStringLiteral("O"));
            else if (!a.TasarimYazdir(QStringLiteral("makbuzayar.ini"), QStringLiteral("makbuz.mlf"), h))
                MakbuzHatasi(QStringLiteral("Makbuz tasarımı seçilmedi."));
        } catch (const ui::SilentAbort&) {
            // Stopped by the operator: nothing to tell.
            qWarning().noquote() << "Receipt of the exit of" << LabelPlaka->text() << "was stopped";
        } catch (const std::exception& e) {
            MakbuzHatasi(HataMesaji(e));
        }
    }

    // 7. Impound hand-over.
    bool teslimEdildi = true;
    if (yediEmin) {
        const double yeKodu = sayi(h, "BLYEKODU");
        if (YediEminKartiGoster)
            YediEminKartiGoster(yeKodu, true);
        TabloAc(v.YediEmin_Ds, QStringLiteral("YEDIEMIN"),
                QStringLiteral("BLYEKODU =") + QString::number(yeKodu, 'f', 0));
        if (v.YediEmin_Ds.isEmpty() || bos(v.YediEmin_Ds, "CIKISTARIHI")) {
            // Not handed over: the vehicle stays inside, and the row is let
            // go for the other workstations.
            teslimEdildi = false;
            if (h.editing())
                h.cancel();
            if (v.Vandrel_Tr.active())
                v.Vandrel_Tr.commitRetaining();
        } else if (h.editing()) {
            // Handed over while the impound rules left the row pending:
            // the exit is saved here so that it is not lost.
            h.post();
        }
        cikisKaydedildi_ = teslimEdildi;
        if (teslimEdildi)
            a.BariyerSinyali(2);
    }

    // 8. Every movement of the plate settled.
    // Writing debts off is a right of its own (the one that lets a vehicle
    // leave free); rows already paid are left as they are.
    if (teslimEdildi && chkSifirla->isChecked() && YetkiVarMi(QStringLiteral("UCRETSIZ_CIKIS"))) {
        PlakaBorclariniSil(v.Vandrel_DB, v.Vandrel_Tr, LabelPlaka->text(), KullaniciAdi, ProgramZamani);
        v.Vandrel_Tr.commitRetaining();
    }

    // 9. A movement without a fee is not kept when the settings say so.
    if (teslimEdildi && !h.isEmpty() && sifirMi(sayi(h, "TOPLAMUCRET")) &&
        ayarMetni("SIFIRSIL") == QLatin1String("1"))
        h.remove();

    // 10.-12.
    if (a.PtsCikisEkranda(LabelPlaka->text()))
        a.PtsCikisTemizle();
    if (teslimEdildi)
        a.CikisBariyeriAc();
}

void TK_OdemeF::MakbuzHatasi(const QString& Neden) {
    const QString plaka = LabelPlaka->text();
    qWarning().noquote() << "Receipt of the exit of" << plaka << "was not printed:" << Neden;
    MesajGoster(QStringLiteral("Çıkış kaydedildi, makbuz yazdırılamadı.") + QStringLiteral("\n") + Neden, 1);
}

int PlakaBorclariniSil(db::Database& Db, db::Transaction& Tr, const QString& Plaka, const QString& Kullanici,
                       const QDateTime& Zaman) {
    // A plate that was not read names no account: the unread cars share
    // it, and none of them answers for another's debts.
    if (OkunmamisPlaka(Plaka))
        return 0;
    if (!Tr.active())
        Tr.start();
    struct Borc {
        double kod;
        double tutar;
        QString not_;
    };
    std::vector<Borc> borclar;
    {
        db::Statement st(Db, &Tr);
        st.prepare(QStringLiteral(
            "SELECT BLHRKKODU, COALESCE(TOPLAMUCRET,0)-COALESCE(ODENEN,0) AS KALAN, ACIKLA FROM HAREKET "
            "WHERE PLAKA=:PLAKA AND COALESCE(TOPLAMUCRET,0)>COALESCE(ODENEN,0)"));
        st.setParam(QStringLiteral("PLAKA"), Plaka);
        st.execute();
        while (st.fetch())
            borclar.push_back({st.value(QStringLiteral("BLHRKKODU")).toDouble(),
                               st.value(QStringLiteral("KALAN")).toDouble(),
                               st.value(QStringLiteral("ACIKLA")).toString()});
        st.close();
    }
    db::Statement up(Db, &Tr);
    // A debt written off was not taken: the row's charge comes down to what
    // was paid, which stays the row's payment, so the cash book and the
    // reports count only the money taken; the trace keeps the amount.
    up.prepare(QStringLiteral("UPDATE HAREKET SET TOPLAMUCRET=COALESCE(ODENEN,0), ODENEN=COALESCE(ODENEN,0), "
                              "ACIKLA=:ACIKLA WHERE BLHRKKODU=:K"));
    for (const Borc& b : borclar) {
        const QString iz = QStringLiteral("Borç silindi: %1 - %2 %3")
                               .arg(text::formatFloat(ParaFormati, b.tutar), Kullanici, text::formatDateTime(Zaman));
        QString yeni = b.not_.trimmed().isEmpty() ? iz : b.not_.trimmed() + QStringLiteral(" | ") + iz;
        if (yeni.size() > 200)   // the trace wins over the end of a long note
            yeni = b.not_.left(std::max<qsizetype>(0, 200 - iz.size() - 3)) + QStringLiteral(" | ") + iz;
        up.setParam(QStringLiteral("ACIKLA"), yeni.left(200));
        up.setParam(QStringLiteral("K"), b.kod);
        up.execute();
    }
    up.close();
    return static_cast<int>(borclar.size());
}

bool HareketIcerideKilitle(db::Database& Db, db::Transaction& Tr, double BLHRKKODU) {
    if (!Tr.active())
        Tr.start();
    // A no-op update takes the row's lock; it touches the row only while
    // the vehicle is inside. In the data module's shared transaction (every
    // exit of the payment screen) it stays prepared.
    const QString sql = QStringLiteral("UPDATE HAREKET SET ARACDURUM=ARACDURUM WHERE BLHRKKODU=:K AND ARACDURUM='I'");
    std::optional<db::Statement> kendi;
    db::Statement* st = nullptr;
    if (D_Genel && &Db == &D_Genel->Vandrel_DB && &Tr == &D_Genel->Vandrel_Tr) {
        st = &D_Genel->SakliSorgu(sql, &Tr);
    } else {
        st = &kendi.emplace(Db, &Tr);
        st->prepare(sql);
    }
    try {
        st->setParam(QStringLiteral("K"), BLHRKKODU);
        st->execute();
        const int n = st->rowsAffected();
        st->close();
        return n > 0;
    } catch (const db::DbError& e) {
        // Another workstation is writing the same exit right now.
        if (e.hasCode(isc_lock_conflict) || e.hasCode(isc_deadlock) || e.hasCode(isc_update_conflict))
            return false;
        throw;
    }
}

// ---------------------------------------------------------------------------
// Free exit

void TK_OdemeF::MvWinButton3Click() {
    TOdemeArayuzu& a = anaForm();
    db::DataSet& h = HareketIslemDS;
    if (YediEminAraci()) {
        BilgiMesaji(QStringLiteral("Yediemin kayıdı olan araçlar ücretsiz çıkamazlar."));
        return;
    }
    if (EvetHayirSor(QStringLiteral("Bu giriş çıkış işlemini iptal etmek istiyor musunuz")) != IDYES)
        return;
    if (!HareketIcerideKilitle(veriModulu().Vandrel_DB, h.transaction(), sayi(h, "BLHRKKODU"))) {
        MesajGoster(QString::fromUtf8(ZatenCikmisMesaji), 1);
        return;
    }
    h.edit();
    yaz(h, "UCR_TURU", static_cast<double>(TarifeKodu));
    yaz(h, "CIKISTARIHI", ProgramTarihi);
    yaz(h, "CIKISSAATI", ProgramSaati);
    yaz(h, "ARACDURUM", QStringLiteral("O"));
    yaz(h, "TOPLAMUCRET", hesaplananToplam_);
    yaz(h, "ODENEN", 0.0);
    yaz(h, "ODEMETURU", -2);
    const QString aciklama = MemoACIKLA->toPlainText();
    const QString tanim1 = EditTANIM1->text();
    const QString tanim2 = EditTANIM2->text();
    yaz(h, "OZEL_TANIM1", tanim1.trimmed().isEmpty() ? QStringLiteral("Ücretsiz işlem") : tanim1);
    yaz(h, "OZEL_TANIM2", tanim2.trimmed().isEmpty() ? QStringLiteral("Ücretsiz Çıkış") : tanim2);
    yaz(h, "ACIKLA", aciklama.trimmed().isEmpty() ? QStringLiteral("Ücretsiz Çıkış işlemi") : aciklama);
    h.post();
    a.BariyerSinyali(2);
    h.refresh();
    a.PtsCikisTemizle();
    Bitir(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Information change

void TK_OdemeF::MvWinButton4Click() {
    if (K_OdemeF != this || !MvWinButton4->isVisibleTo(this) || LabelPlaka->text().trimmed().isEmpty())
        return;
    db::DataSet& h = HareketIslemDS;
    h.edit();
    yaz(h, "UCR_TURU", static_cast<double>(TarifeKodu));
    yaz(h, "ACIKLA", MemoACIKLA->toPlainText());
    yaz(h, "OZEL_TANIM1", EditTANIM1->text());
    yaz(h, "OZEL_TANIM2", EditTANIM2->text());
    h.post();
    if (YediEminAraci() && YediEminKartiGoster)
        YediEminKartiGoster(sayi(h, "BLYEKODU"), false);
    Bitir(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Customer LED and customer screen

void TK_OdemeF::MusteriEkrani() {
    TOdemeArayuzu& a = anaForm();
    if (ProgramOturumu().AyarAcik(QStringLiteral("LEDMUSTERIEKRANKULLAN")))
        a.MusteriLedYaz(LabelPlaka->text() + QStringLiteral("\r\n") + LCDUcret->Metin() + ayarMetni("PARASIMGE") +
                        QStringLiteral("\r\n") + ledSure_ + QStringLiteral(" DK") + QStringLiteral("\r\n") +
                        QStringLiteral(" "));
    if (!F_MusteriBilgiF)
        return;
    db::DataSet& h = HareketIslemDS;
    TMusteriEkranBilgisiRec b;
    MusteriEkranBilgisiSifirla(b);
    b.Plaka = LabelPlaka->text();
    b.Tutar = LCDUcret->Metin();
    if (h.active() && !h.isEmpty()) {
        // A date or time the row does not hold yet keeps the reset value.
        auto tarih = [&h](const char* alan, QDateTime& hedef) {
            if (!bos(h, alan))
                hedef = QDateTime(h.fieldByName(QString::fromLatin1(alan)).asDate(), QTime(0, 0));
        };
        auto saat = [&h](const char* alan, QDateTime& hedef) {
            if (!bos(h, alan))
                hedef = QDateTime(QDate(1899, 12, 30), h.fieldByName(QString::fromLatin1(alan)).asTime());
        };
        tarih("GIRISTARIHI", b.GirisTarihi);
        saat("GIRISSAATI", b.GirisSaati);
        tarih("CIKISTARIHI", b.CikisTarihi);
        saat("CIKISSAATI", b.CikisSaati);
        b.Ucretsiz = !bos(h, "ODEMETURU") && h.fieldByName(QStringLiteral("ODEMETURU")).asInteger() == -2;
    }
    b.Sure = LabelSure->text();
    b.EskiBorc = RxCalcEskiBorc->Value();
    b.BorcDahil = chkDahilEt->isChecked();
    b.EkUcret = 0;
    b.Aciklama = RadioGroupGiris->Oge(RadioGroupGiris->ItemIndex());
    b.Diger = RxCalcEditDiger->Value();
    b.ParkUcretiDahil = CheckBoxParkUcreti->isChecked();
    b.OdemeSekli = RadioGroup1->Oge(RadioGroup1->ItemIndex());
    b.Abone = AbonelikGecerli(a);
    b.YikamaTuru = static_cast<quint8>(std::max(RadioGroupGiris->ItemIndex(), 0));
    F_MusteriBilgiF->BilgiGoster(b);
}

// ---------------------------------------------------------------------------
// Closing and the hidden grid

void TK_OdemeF::FormClose() {
    if (F_MusteriBilgiF)
        F_MusteriBilgiF->Temizle();
    if (OdemeArayuzu && ProgramOturumu().AyarAcik(QStringLiteral("LEDMUSTERIEKRANKULLAN")))
        OdemeArayuzu->MusteriLedVarsayilan();
    if (K_OdemeF == this)
        K_OdemeF = nullptr;
}

void TK_OdemeF::Label3DblClick() { GridTarifeDT->setVisible(GridTarifeDT->isHidden()); }

void TK_OdemeF::keyPressEvent(QKeyEvent* e) {
    // Enter saves an information change (not inside the note).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && MvWinButton4->isVisibleTo(this) &&
        focusWidget() != MemoACIKLA) {
        MvWinButton4->Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TK_OdemeF::eventFilter(QObject* o, QEvent* e) {
    if (o == Label3 && e->type() == QEvent::MouseButtonDblClick) {
        Label3DblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------

int OdemeEkraniGoster(bool BilgiDegistir, const QString& Baslik) {
    auto* f = new TK_OdemeF(OdemeArayuzu ? OdemeArayuzu->Pencere() : nullptr);
    QPointer<TK_OdemeF> form(f);
    K_OdemeF = f;
    auto serbestBirak = qScopeGuard([form, f] {
        if (K_OdemeF == f)
            K_OdemeF = nullptr;
        delete form.data();
    });
    if (BilgiDegistir)
        f->BilgiDegistirmeDuzeni(Baslik.isEmpty() ? QStringLiteral("Araç Bilgi Değişikliği") : Baslik);
    return ModalGoster(f);
}
