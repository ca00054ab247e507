#include "records/staff/A_PersonelAramaU.h"

#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "mainwindow/AnaFormU.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

int AramaSecilenKod = 0;

namespace {
const char* const kKolonlar[] = {"ADI", "SOYADI", "USERNAME", "CEP_TEL"};
const QString kBolum = QStringLiteral("TA_PersonelAramaF");
const QString kAnahtar = QStringLiteral("RadioGroup1.ItemIndex");
} // namespace

QString TA_PersonelAramaF::AyarDosyasi() { return IniDizini() + QStringLiteral("TA_PersonelAramaF_Ayar.ini"); }

TA_PersonelAramaF::TA_PersonelAramaF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("A_PersonelAramaF"));
    setWindowTitle(QStringLiteral("Abone Ara"));
    auto* ana = new QVBoxLayout(this);

    auto* ust = new QHBoxLayout;
    EditArama = new QLineEdit;
    EditArama->setObjectName(QStringLiteral("EditArama"));
    ust->addWidget(EditArama, 1);
    ButtonFiltrele = new QPushButton(QStringLiteral("Filtrele"));
    ButtonFiltrele->setObjectName(QStringLiteral("ButtonFiltrele"));
    ButtonFiltrele->setShortcut(QKeySequence(Qt::Key_F2));
    ButtonFiltrele->setAutoDefault(false);
    ust->addWidget(ButtonFiltrele);
    ButtonVarsayilan = new QPushButton(QStringLiteral("..."));
    ButtonVarsayilan->setObjectName(QStringLiteral("ButtonVarsayilan"));
    ButtonVarsayilan->setToolTip(QStringLiteral("Varsayilan, Yerlesim ve \r\nsiralamayi geri yukle"));
    ButtonVarsayilan->setAutoDefault(false);
    ust->addWidget(ButtonVarsayilan);
    ana->addLayout(ust);

    auto* grup = new QGroupBox;
    grup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QHBoxLayout(grup);
    auto* bg = new QButtonGroup(this);
    RadioAdi = new QRadioButton(QStringLiteral("Adi"));
    RadioSoyadi = new QRadioButton(QStringLiteral("Soyadi"));
    RadioKullaniciAdi = new QRadioButton(QStringLiteral("Kullanici Adi"));
    RadioCepTel = new QRadioButton(QStringLiteral("Cep Tel"));
    int n = 0;
    for (QRadioButton* r : {RadioAdi, RadioSoyadi, RadioKullaniciAdi, RadioCepTel}) {
        r->setObjectName(QStringLiteral("Radio") + QString::number(n));
        bg->addButton(r, n++);
        gl->addWidget(r);
    }
    RadioAdi->setObjectName(QStringLiteral("RadioAdi"));
    RadioSoyadi->setObjectName(QStringLiteral("RadioSoyadi"));
    RadioKullaniciAdi->setObjectName(QStringLiteral("RadioKullaniciAdi"));
    RadioCepTel->setObjectName(QStringLiteral("RadioCepTel"));
    RadioAdi->setChecked(true);
    ana->addWidget(grup);

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setMinimumSize(520, 260);
    ana->addWidget(DBGrid1, 1);

    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    ButtonTamam = new QPushButton(QStringLiteral("Tamam"));
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    ButtonTamam->setAutoDefault(false);
    ButtonVazgec = new QPushButton(QStringLiteral("Vazgec"));
    ButtonVazgec->setObjectName(QStringLiteral("ButtonVazgec"));
    ButtonVazgec->setAutoDefault(false);
    alt->addWidget(ButtonTamam);
    alt->addWidget(ButtonVazgec);
    ana->addLayout(alt);
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ana->addWidget(StatusBar1);

    if (D_Genel) {
        Arama_Q = std::make_unique<db::DataSet>(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr, QStringLiteral("Arama_Q"));
        model_ = new ui::DataSetModel(Arama_Q.get(), this);
        model_->setColumns({{QStringLiteral("ADI"), QStringLiteral("Adi")},
                            {QStringLiteral("SOYADI"), QStringLiteral("Soyadi")},
                            {QStringLiteral("USERNAME"), QStringLiteral("Kullanici Adi")},
                            {QStringLiteral("SICIL_NO"), QStringLiteral("Sicil No")},
                            {QStringLiteral("CEP_TEL"), QStringLiteral("Cep Tel")},
                            {QStringLiteral("TELEFONU"), QStringLiteral("Telefon")}});
        DBGrid1->setModel(model_);
    }

    connect(ButtonFiltrele, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Filtrele(); }); });
    connect(ButtonTamam, &QPushButton::clicked, this, [this] { Sec(); });
    connect(ButtonVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Sec(); });
    connect(ButtonVarsayilan, &QPushButton::clicked, this, [this] {
        ayarKaydet_ = false;
        QFile::remove(AyarDosyasi());
    });

    ini::IniFile ini(AyarDosyasi());
    const int secili = ini.readString(kBolum, kAnahtar, QStringLiteral("0")).toInt();
    if (QAbstractButton* b = bg->button(secili))
        b->setChecked(true);
}

TA_PersonelAramaF::~TA_PersonelAramaF() {
    if (model_)
        model_->setDataSet(nullptr);
}

int TA_PersonelAramaF::seciliRadyo() const {
    if (RadioSoyadi->isChecked()) return 1;
    if (RadioKullaniciAdi->isChecked()) return 2;
    if (RadioCepTel->isChecked()) return 3;
    return 0;
}

void TA_PersonelAramaF::Filtrele() {
    if (!Arama_Q)
        return;
    const QString kolon = QString::fromLatin1(kKolonlar[seciliRadyo()]);
    const QString metin = EditArama->text();
    QString sql = QStringLiteral("SELECT * FROM PERSONEL\nWHERE BLPERKODU>0\n");
    if (!metin.isEmpty())
        sql += QStringLiteral(" AND UPPER(") + kolon + QStringLiteral(") CONTAINING :ARANAN\n");
    sql += QStringLiteral("ORDER BY ") + kolon;
    Arama_Q->close();
    Arama_Q->setSelectSql(sql);
    if (!metin.isEmpty())
        Arama_Q->setParam(QStringLiteral("ARANAN"), metin);
    Arama_Q->open();
    Arama_Q->fetchAll();
    Arama_Q->first();
    sonFiltre_ = metin;
    filtrelendi_ = true;
    StatusBar1->showMessage(QStringLiteral("Kayıt Sayısı : ") + QString::number(Arama_Q->recordCount()));
    if (Arama_Q->recordCount() > 0)
        DBGrid1->selectRow(0);
}

void TA_PersonelAramaF::Sec() {
    if (!Arama_Q || !Arama_Q->active() || Arama_Q->isEmpty())
        return;
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        Arama_Q->setRecNo(i.row());
    AramaSecilenKod = Arama_Q->fieldByName(QStringLiteral("BLPERKODU")).asInteger();
    accept();
}

void TA_PersonelAramaF::EnterBasildi() {
    if ((!filtrelendi_ || EditArama->text() != sonFiltre_) && !DBGrid1->hasFocus()) {
        Filtrele();
        if (Arama_Q && Arama_Q->recordCount() == 1)
            Sec();
        return;
    }
    Sec();
}

void TA_PersonelAramaF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    AramaSecilenKod = 0;
    ui::runGuarded([this] { Filtrele(); });
    EditArama->setFocus();
}

void TA_PersonelAramaF::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        ui::runGuarded([this] { EnterBasildi(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TA_PersonelAramaF::done(int r) {
    if (r != QDialog::Accepted)
        AramaSecilenKod = 0;
    if (ayarKaydet_) {
        try {
            ini::IniFile ini(AyarDosyasi());
            ini.writeString(kBolum, kAnahtar, QString::number(seciliRadyo()));
        } catch (const std::exception&) {
            // the choice is a convenience; a settings folder that cannot be
            // written does not keep the dialog open
        }
    }
    QToolTip::hideText();
    QDialog::done(r);
}
