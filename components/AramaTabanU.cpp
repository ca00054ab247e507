/*
 * A search dialog over a dataset the caller owns: a search box, one radio button per search
 * column, a read-only grid and a record count. AramaAyarla must run first; it takes the dataset,
 * table, key field, base query lines and columns, and restores the saved column choice. Filtrele
 * rebuilds the query with a LIKE condition and an ORDER BY on the chosen column, reopens it, then
 * counts rows over the same conditions in the dataset's transaction. Sec hands the current row to
 * SonucYaz and accepts. The chosen column is kept in a settings file per object name, written in
 * done.
 */
#include "components/AramaTabanU.h"

#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "data/Genel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/SilentAbort.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// Key under which the chosen search column is stored.
const QString kSecim = QStringLiteral("Secim");
} // namespace

TAramaTabanF::TAramaTabanF(QWidget* parent) : QDialog(parent) {
    resize(560, 480);
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->setSpacing(4);
    MVFormHeader1 = new TMVFormHeader(this);
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    auto* ust = new QGridLayout;
    ust->setContentsMargins(8, 4, 8, 4);
    EditArama = new QLineEdit(this);
    EditArama->setObjectName(QStringLiteral("EditArama"));
    EditArama->setToolTip(QStringLiteral("Arama Bilgisi"));
    EditArama->installEventFilter(this);
    ust->addWidget(EditArama, 0, 0, 1, 3);
    BtnFiltrele = new QPushButton(QStringLiteral("Filtrele (F2)"), this);
    BtnFiltrele->setObjectName(QStringLiteral("BtnFiltrele"));
    // With auto-default off no button takes Enter; eventFilter and keyPressEvent decide what Enter
    // does.
    BtnFiltrele->setAutoDefault(false);
    ust->addWidget(BtnFiltrele, 0, 3);
    RadioGrubu = new QButtonGroup(this);
    auto* radyolar = new QHBoxLayout;
    for (int i = 0; i < RadyoSayisi; ++i) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        // Hidden until AramaAyarla gives it a column; button id i matches index i of the column
        // list.
        r->hide();
        RadioGrubu->addButton(r, i);
        RadioButtonlar[static_cast<size_t>(i)] = r;
        radyolar->addWidget(r);
    }
    radyolar->addStretch();
    ust->addLayout(radyolar, 1, 0, 1, 4);
    duzen->addLayout(ust);

    DBGrid1 = new TMVRXDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    duzen->addWidget(DBGrid1, 1);

    auto* alt = new QHBoxLayout;
    alt->setContentsMargins(8, 0, 8, 0);
    BtnVarsayilan = new QPushButton(QStringLiteral("..."), this);
    BtnVarsayilan->setObjectName(QStringLiteral("BtnVarsayilan"));
    BtnVarsayilan->setToolTip(QStringLiteral("Varsayılan ,Yerleşim ve \r\nsıralamayı geri yükle"));
    BtnVarsayilan->setAutoDefault(false);
    BtnVarsayilan->setFixedWidth(32);
    alt->addWidget(BtnVarsayilan);
    alt->addStretch();
    BtnTamam = new QPushButton(QStringLiteral("Tamam"), this);
    BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
    BtnTamam->setAutoDefault(false);
    BtnVazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setAutoDefault(false);
    alt->addWidget(BtnTamam);
    alt->addWidget(BtnVazgec);
    duzen->addLayout(alt);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (size_t i = 0; i < StatusBar1Paneller.size(); ++i) {
        StatusBar1Paneller[i] = new QLabel(StatusBar1);
        // Panel 0 holds the caption at its own width; the other panels share the rest.
        StatusBar1->addWidget(StatusBar1Paneller[i], i == 0 ? 0 : 1);
    }
    StatusBar1Paneller[0]->setText(QStringLiteral("Kayıt Sayısı :"));
    duzen->addWidget(StatusBar1);

    FormStorage1.AddItem(kSecim, QStringLiteral("0"));

    connect(BtnFiltrele, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Filtrele(); }); });
    connect(BtnTamam, &QPushButton::clicked, this, [this] { Sec(); });
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnVarsayilan, &QPushButton::clicked, this, [this] { VarsayilanaDon(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Sec(); });
}

TAramaTabanF::~TAramaTabanF() = default;

// One settings file per object name, so objectName must be set before AramaAyarla.
QString TAramaTabanF::yerlesimDosyasi() const { return IniDizini() + objectName() + QStringLiteral(".ini"); }

void TAramaTabanF::AramaAyarla(db::DataSet& VeriSeti, const QString& Tablo, const QString& AnahtarAlan,
                               const QStringList& TabanSorgu, const std::vector<AramaAlani>& Alanlar,
                               int VarsayilanSecim) {
    FormStorage1.WriteValue(kSecim, QString::number(VarsayilanSecim));
    FormStorage1.SetFileName(yerlesimDosyasi());
    veriSeti_ = &VeriSeti;
    tablo_ = Tablo;
    anahtarAlan_ = AnahtarAlan;
    tabanSorgu_ = TabanSorgu;
    alanlar_ = Alanlar;
    for (int i = 0; i < RadyoSayisi; ++i) {
        QRadioButton* r = RadioButtonlar[static_cast<size_t>(i)];
        const bool var = i < static_cast<int>(alanlar_.size());
        r->setText(var ? alanlar_[static_cast<size_t>(i)].Baslik : QString());
        r->setVisible(var);
    }
    bool sayi = false;
    // The saved choice is used only when it is a number inside the column list: with three columns
    // a saved 5 falls back to VarsayilanSecim.
    int secim = FormStorage1.ReadValue(kSecim).toInt(&sayi);
    if (!sayi || secim < 0 || secim >= static_cast<int>(alanlar_.size()))
        secim = VarsayilanSecim;
    if (QAbstractButton* r = RadioGrubu->button(secim))
        r->setChecked(true);
    DBGrid1->setDataSet(&VeriSeti);
}

int TAramaTabanF::Secim() const { return RadioGrubu->checkedId(); }

TAramaTabanF::AramaKosulu TAramaTabanF::KosulOlustur(const QString& Alan, const QString& Metin) const {
    const QString metin = Metin.trimmed();
    if (metin.isEmpty())
        return {};
    // The upper-cased column is compared with a parameter holding the Turkish upper-case text, run
    // through db::likeText and wrapped in %, so "34 ab" is looked for as "34 AB" anywhere in the
    // column.
    return {QStringLiteral("AND UPPERTR(%1) LIKE ").arg(Alan) + db::textParam(QStringLiteral("ARAMA")) +
                QLatin1String(db::kLikeEscape),
            QStringLiteral("ARAMA"), QStringLiteral("%") + db::likeText(TurkceBuyukYaz(metin)) + QStringLiteral("%")};
}

// True before the first filter and whenever the box differs from the text last filtered.
bool TAramaTabanF::AramaDegisti() const { return !sonAranan_ || *sonAranan_ != EditArama->text(); }

void TAramaTabanF::Filtrele() {
    if (!veriSeti_)
        return;
    db::DataSet& q = *veriSeti_;
    q.close();
    const QString metin = EditArama->text();
    const int secim = Secim();
    QStringList satirlar = tabanSorgu_;
    QString alan;
    if (secim >= 0 && secim < static_cast<int>(alanlar_.size()))
        alan = alanlar_[static_cast<size_t>(secim)].Alan;
    // With no radio checked, or a choice past the column list, there is neither condition nor
    // order.
    const AramaKosulu kosul = alan.isEmpty() ? AramaKosulu{} : KosulOlustur(alan, metin);
    if (!kosul.Sql.isEmpty()) {
        satirlar << kosul.Sql;
        q.setParam(kosul.Parametre, kosul.Deger);
    }
    // Every base line after the first is taken as a condition and kept for the count before ORDER
    // BY is added, so the base must already hold a WHERE for the AND to join. With {"SELECT ...
    // FROM T", "WHERE X=1"} and column PLAKA, the list gets the LIKE line and ORDER BY PLAKA, the
    // count only the WHERE and LIKE lines.
    const QStringList kosullar = satirlar.mid(1);
    if (!alan.isEmpty())
        satirlar << QStringLiteral("ORDER BY %1").arg(alan);
    q.setSelectSql(satirlar.join(u'\n'));
    q.open();
    // Recorded only after open succeeds, so a failed filter leaves AramaDegisti true.
    sonAranan_ = metin;

    // The count over the same conditions, in the dataset's transaction.
    db::Statement say(q.database(), &q.transaction());
    say.prepare(QStringLiteral("SELECT COUNT(%1) FROM %2\n").arg(anahtarAlan_, tablo_) + kosullar.join(u'\n'));
    if (!kosul.Sql.isEmpty() && say.hasParam(kosul.Parametre))
        say.setParam(kosul.Parametre, kosul.Deger);
    say.execute();
    kayitSayisi_ = say.fetch() ? say.value(0).toInt() : 0;
    say.close();
    StatusBar1Paneller[1]->setText(QString::number(kayitSayisi_));
}

void TAramaTabanF::Sec() {
    // With rows, SonucYaz records the current one before accepting; an empty or closed list closes
    // only when BosListeKapatir is set, otherwise the dialog stays open.
    if (veriSeti_ && veriSeti_->active() && !veriSeti_->isEmpty())
        SonucYaz();
    else if (!BosListeKapatir)
        return;
    accept();
}

void TAramaTabanF::EnterBasildi() {
    if (EnterSecer)
        Sec();
    else
        Filtrele();
}

void TAramaTabanF::VarsayilanaDon() {
    // Turning the storage off keeps done from writing, and with the file gone the next opening
    // starts from the defaults.
    FormStorage1.SetActive(false);
    QFile::remove(yerlesimDosyasi());
}

void TAramaTabanF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first showing clears the result and lists everything; later showings keep the last
    // result.
    if (!ilkGosterim_)
        return;
    ilkGosterim_ = false;
    SonucTemizle();
    EditArama->clear();
    EditArama->setFocus();
    ui::runGuarded([this] { Filtrele(); });
}

void TAramaTabanF::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        ui::runGuarded([this] { Filtrele(); });
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && DBGrid1->hasFocus()) {
        Sec();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TAramaTabanF::eventFilter(QObject* o, QEvent* e) {
    if (o == EditArama && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The arrows move the dataset's current record while focus stays in the search box, and
        // are consumed even with no open dataset.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            if (veriSeti_ && veriSeti_->active())
                ui::runGuarded([&] { k->key() == Qt::Key_Up ? veriSeti_->prior() : veriSeti_->next(); });
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ui::runGuarded([this] { EnterBasildi(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TAramaTabanF::done(int r) {
    // Accept and reject both end here; the choice is saved only while storage is active and the
    // settings directory exists.
    if (FormStorage1.Active() && QFile::exists(IniDizini())) {
        FormStorage1.WriteValue(kSecim, QString::number(Secim()));
        // a settings file that cannot be written is reported; the dialog
        // closes all the same
        ui::runGuarded([this] { FormStorage1.SaveValues(); });
    }
    QDialog::done(r);
}
