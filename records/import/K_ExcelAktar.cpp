/*
 * A dialog that maps ABONE fields to sheet column letters and runs the subscriber import with that
 * mapping. The mapping lives in the in-memory table RxTransfer: FormCreate loads it from a
 * settings file and then tops it up with the built-in field list. The grid shows the table through
 * TransferDelegate, which marks ticked rows and edits the letter with a combo that writes straight
 * into the table. MvWinButton1Click checks the file and the mapping, locks the form, opens the
 * sheet and hands the ticked rows to AboneleriAktar with a progress callback and a stop callback.
 * It then shows the error page and a closing message. FormClose writes the mapping back to the
 * settings file once and stores the form's placement.
 */
#include "records/import/K_ExcelAktar.h"

#include "components/MVFormHeader.h"
#include "components/MVProgress.h"
#include "components/MVRXDBGrid.h"
#include "components/MvExcel.h"
#include "components/MvWinButton.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/MvGenelU.h"
#include "records/FormAciciU.h"
#include "platform/ui/SilentAbort.h"
#include "records/import/ExcelAboneAktarimi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor clears this pointer only when it still points to the form being destroyed.
TK_ExcelAktarF* K_ExcelAktarF = nullptr;

namespace {

// The built-in mapping rows: ABONE field and what the user sees.
const std::pair<const char*, const char*> kAlanlar[] = {
    {"ADI", "Adı"},
    {"SOYADI", "Soyadı"},
    {"EVTEL", "Ev Tel"},
    {"ISTEL", "İş Tel"},
    {"CEPTEL", "Cep Tel"},
    {"ADRES", "Adres"},
    {"ISYERIADI", "İşyeri Adı"},
    {"VERGIDAIRE", "Vergi Dairesi"},
    {"VARGINO", "Vergi No"},
    {"MARKA", "Araç Markası"},
    {"MODEL", "Araç Modeli"},
    {"RENK", "Araç Rengi"},
    {"PLAKA", "Araç Plakası"},
    {"ABONELIKBITIS", "Abonelik Bitişi Tarihi"},
};

// The mapping grid's cells: "X" for a ticked row, the row colours, and a
// drop-down of the column letters for "Excel Sutunu".
class TransferDelegate : public QStyledItemDelegate {
public:
    // aktar and harf are grid column indexes. olustur passes 2 and 3, which match the column order
    // given to setColumns. The form is the delegate's parent, so the form owns it.
    TransferDelegate(TK_ExcelAktarF* form, int aktar, int harf)
        : QStyledItemDelegate(form), form_(form), aktar_(aktar), harf_(harf) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the letter column gets the combo; every other column keeps the default editor.
        if (index.column() != harf_)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("ComboHarf"));
        combo->setEditable(true);
        combo->addItems(SutunHarfleri());
        // Two characters are enough for every entry of SutunHarfleri (up to "BZ") and match the
        // size of 2 given to the EXCELALANI field.
        combo->lineEdit()->setMaxLength(2);
        // Enter in the box or a letter chosen from the list writes the
        // letter at once (the grid's model is reset by the table's own
        // changes, which would lose a commit through the view)
        auto bitir = [this, combo, row = index.row()] {
            yaz(row, combo->currentText());
            // deleteLater rather than delete, because the combo is the sender of the signal being
            // handled; the grid gets the focus back so typing goes on there.
            combo->hide();
            combo->deleteLater();
            form_->DBGrid1->setFocus();
        };
        // With the combo as context object, both connections are dropped once the combo is
        // deleted.
        connect(combo->lineEdit(), &QLineEdit::returnPressed, combo, bitir);
        connect(combo, &QComboBox::activated, combo, bitir);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The combo opens on the stored letter; other editors fall back to the default.
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // A combo's value goes into the table through yaz, not into the model; this is the same
        // path the Enter and pick handlers use.
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        yaz(index.row(), combo->currentText());
    }

protected:
    // Moves RxTransfer's cursor to the row, edits it and posts the letter trimmed and upper-cased
    // (" ab " is stored as "AB"). The cursor stays there afterwards. runGuarded wraps any failure,
    // so the grid is not left in the middle of an edit.
    void yaz(int row, const QString& harf) const {
        ui::runGuarded([&] {
            db::MemTable& t = form_->RxTransfer;
            t.setRecNo(row);
            t.edit();
            t.fieldByName(QStringLiteral("EXCELALANI")).setValue(harf.trimmed().toUpper());
            t.post();
        });
    }
    // Reads the row's values with fieldValue, so painting never moves the table's cursor. A row
    // outside the table's range keeps the default look.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        db::MemTable& t = form_->RxTransfer;
        const int row = index.row();
        if (row < 0 || row >= t.recordCount())
            return;
        const bool ticked = t.fieldValue(row, t.fieldByName(QStringLiteral("AKTAR")).index()).toBool();
        // The AKTAR column shows "X" for a ticked row and nothing otherwise, instead of the
        // boolean value.
        if (index.column() == aktar_)
            option->text = ticked ? QStringLiteral("X") : QString();
        if (ticked) {
            const bool harfYok =
                t.fieldValue(row, t.fieldByName(QStringLiteral("EXCELALANI")).index()).toString().trimmed().isEmpty();
            // A ticked row with no letter is painted pale red: AlanKontrol would stop the import
            // on it. A ticked row with a letter is painted pale blue.
            option->backgroundBrush = harfYok ? QColor(255, 230, 230) : QColor(234, 244, 251);
        }
    }

private:
    TK_ExcelAktarF* form_;
    int aktar_, harf_;
};

} // namespace

// The fields are added before olustur, because the grid columns built there name them; EXCELALANI
// holds at most two characters.
TK_ExcelAktarF::TK_ExcelAktarF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_ExcelAktarF"));
    setWindowTitle(QStringLiteral("Excel Veri Transferi"));
    RxTransfer.addField(QStringLiteral("AKTAR"), db::FieldType::Boolean);
    RxTransfer.addField(QStringLiteral("ALANADI"), db::FieldType::String, 50);
    RxTransfer.addField(QStringLiteral("ACIKLAMA"), db::FieldType::String, 50);
    RxTransfer.addField(QStringLiteral("EXCELALANI"), db::FieldType::String, 2);
    // rows come only from the settings file and the built-in list
    RxTransfer.beforeInsert = [this](db::DataSetBase&) {
        // yukleniyor_ is true only inside FormCreate, so the grid can never add a row of its own.
        if (!yukleniyor_)
            ui::Abort();
    };
    // olustur must run first: FormCreate uses PageControl1 and FS_Alan, which olustur creates.
    olustur();
    FormCreate();
}

TK_ExcelAktarF::~TK_ExcelAktarF() {
    // RxTransfer is a member and is destroyed before the base QWidget deletes the grid, a child
    // widget. Detaching first keeps the grid from touching a destroyed table.
    DBGrid1->setDataSet(nullptr);
    if (K_ExcelAktarF == this)
        K_ExcelAktarF = nullptr;
}

// The mapping's settings file, kept apart from Excel.Ini, which holds the form's own settings.
QString TK_ExcelAktarF::AyarDosyasi() { return IniDizini() + QStringLiteral("ExcelTransfer.Ini"); }

void TK_ExcelAktarF::olustur() {
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 4);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Excel Veri Transferi"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    duzen->addWidget(PageControl1, 1);
    TabExcel = new QWidget;
    TabExcel->setObjectName(QStringLiteral("TabExcel"));
    PageControl1->addTab(TabExcel, QStringLiteral("Excel Bilgileri"));
    TabHatalar = new QWidget;
    TabHatalar->setObjectName(QStringLiteral("TabHatalar"));
    PageControl1->addTab(TabHatalar, QStringLiteral("Hatalar"));

    auto* g = new QGridLayout(TabExcel);
    g->addWidget(new QLabel(QStringLiteral("Excel Dosyasi Yolu"), TabExcel), 0, 0, 1, 3);
    FilenameEdit1 = new QLineEdit(TabExcel);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    // The tooltip follows the path, so a path too long for the box can still be read whole.
    connect(FilenameEdit1, &QLineEdit::textChanged, FilenameEdit1, &QLineEdit::setToolTip);
    auto* gozat = new QToolButton(TabExcel);
    gozat->setObjectName(QStringLiteral("ButtonGozat"));
    gozat->setText(QStringLiteral("..."));
    connect(gozat, &QToolButton::clicked, this, [this] {
        // The file dialog opens in the folder of the path already typed.
        QFileDialog d(this, QString(), QFileInfo(FilenameEdit1->text()).absolutePath());
        d.setNameFilters({QStringLiteral("Excel Dosyalari (*.xls *.xlsx)"),
                          QStringLiteral("OpenOffice Calc Dosyalari (*.ods)"), QStringLiteral("Tum Dosyalar (*)")});
        d.setDefaultSuffix(QStringLiteral("xls"));
        d.setFileMode(QFileDialog::ExistingFile);
        // Only an accepted dialog with a chosen file replaces the path.
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            FilenameEdit1->setText(d.selectedFiles().first());
    });
    auto* dosya = new QHBoxLayout;
    dosya->setSpacing(2);
    dosya->addWidget(FilenameEdit1, 1);
    dosya->addWidget(gozat);
    g->addLayout(dosya, 1, 0, 1, 3);

    CheckBASLIK = new QCheckBox(QStringLiteral("Ilk Satir Basliklari icerir"), TabExcel);
    CheckBASLIK->setObjectName(QStringLiteral("CheckBASLIK"));
    // Ticked by default: the first row is taken as headers and the import starts at row 2.
    CheckBASLIK->setChecked(true);
    g->addWidget(CheckBASLIK, 2, 0);
    // Chooses the OpenOffice reader instead of the MS Excel one when the sheet is opened.
    CheckEXCEL = new QCheckBox(QStringLiteral("OpenOffice kullan"), TabExcel);
    CheckEXCEL->setObjectName(QStringLiteral("CheckEXCEL"));
    g->addWidget(CheckEXCEL, 2, 1);
    auto* sayfa = new QHBoxLayout;
    sayfa->addWidget(new QLabel(QStringLiteral("Bilgilerin alinacagi calisma sayfasi"), TabExcel));
    SpinCLSY = new QSpinBox(TabExcel);
    SpinCLSY->setObjectName(QStringLiteral("SpinCLSY"));
    // The sheet number passed to SetSayfaNo, counted from 1.
    SpinCLSY->setRange(1, 100);
    SpinCLSY->setValue(1);
    sayfa->addWidget(SpinCLSY);
    sayfa->addStretch(1);
    g->addLayout(sayfa, 3, 0, 1, 3);

    DBGrid1 = new TMVRXDBGrid(TabExcel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(&RxTransfer);
    TColumn alan;
    alan.FieldName = QStringLiteral("ALANADI");
    alan.Title.Caption = QStringLiteral("Alan");
    alan.Width = 130;
    alan.ReadOnly = true;
    // The description column and the AKTAR column are copied from alan, so they are read-only too;
    // a row can be ticked only by a click or by Space.
    TColumn aciklama = alan;
    aciklama.FieldName = QStringLiteral("ACIKLAMA");
    aciklama.Title.Caption = QStringLiteral("Aciklamasi");
    aciklama.Width = 200;
    TColumn aktar = alan;
    aktar.FieldName = QStringLiteral("AKTAR");
    aktar.Title.Caption = QStringLiteral("Aktar");
    aktar.Width = 60;
    aktar.Alignment = Qt::AlignCenter;
    aktar.Font.Bold = true;
    aktar.Font.Color = 0x0000FF;   // clRed
    // The letter column takes aktar's centred bold red look, but it can be edited and offers the
    // letters as a pick list.
    TColumn harf = aktar;
    harf.FieldName = QStringLiteral("EXCELALANI");
    harf.Title.Caption = QStringLiteral("Excel Sutunu");
    harf.Width = 100;
    harf.ReadOnly = false;
    harf.PickList = SutunHarfleri();
    DBGrid1->setColumns({alan, aciklama, aktar, harf});
    // The indexes 2 and 3 must follow the order in setColumns; if the columns are reordered, these
    // must change with them.
    DBGrid1->setItemDelegate(new TransferDelegate(this, 2, 3));
    DBGrid1->setToolTip(QStringLiteral("Aktarılacak alanı işaretlemek için alan üzerinde boşluk tuşuna basınız ya da "
                                       "Aktar sütununa tıklayınız"));
    // Key handling for the grid goes through eventFilter.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == gridSutunu(QStringLiteral("AKTAR"))) {
            // The clicked row becomes the current record first, because AktarDegistir works on the
            // current record.
            RxTransfer.setRecNo(i.row());
            ui::runGuarded([this] { AktarDegistir(); });
        }
    });
    g->addWidget(DBGrid1, 4, 0, 1, 3);
    g->setRowStretch(4, 1);

    MVProgress1 = new TMVProgress(TabExcel);
    MVProgress1->setObjectName(QStringLiteral("MVProgress1"));
    MVProgress1->SetStatement(QStringLiteral("Excel den aktariliyor"));
    MVProgress1->setMinimumHeight(20);
    // Shown only while an import runs.
    MVProgress1->hide();
    g->addWidget(MVProgress1, 5, 0, 1, 3);

    MvWinButton1 = new TMvWinButton(TabExcel);
    MvWinButton1->setObjectName(QStringLiteral("MvWinButton1"));
    MvWinButton1->SetCaption(QStringLiteral("Bilgileri Aktar"));
    MvWinButton1->setMinimumSize(130, 28);
    connect(MvWinButton1, &TMvWinButton::clicked, this, [this] { ui::runGuarded([this] { MvWinButton1Click(); }); });
    MvWinButtonDurdur = new TMvWinButton(TabExcel);
    MvWinButtonDurdur->setObjectName(QStringLiteral("MvWinButtonDurdur"));
    MvWinButtonDurdur->SetCaption(QStringLiteral("Durdur"));
    MvWinButtonDurdur->setMinimumSize(130, 28);
    MvWinButtonDurdur->hide();
    connect(MvWinButtonDurdur, &TMvWinButton::clicked, this, [this] { Durdur(); });
    auto* butonlar = new QHBoxLayout;
    butonlar->addStretch(1);
    butonlar->addWidget(MvWinButtonDurdur);
    butonlar->addWidget(MvWinButton1);
    g->addLayout(butonlar, 6, 0, 1, 3);

    // Each line is one error, so the lines are not wrapped.
    auto* h = new QVBoxLayout(TabHatalar);
    MemoHata = new QPlainTextEdit(TabHatalar);
    MemoHata->setObjectName(QStringLiteral("MemoHata"));
    MemoHata->setReadOnly(true);
    MemoHata->setLineWrapMode(QPlainTextEdit::NoWrap);
    h->addWidget(MemoHata);

    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    // Escape goes through close(), so closeEvent's check during an import applies to it as well.
    Kapat->setShortcut(Qt::Key_Escape);
    connect(Kapat, &QAction::triggered, this, &QDialog::close);
    addAction(Kapat);

    // The names in StoredProps are the object names set above. The ini file is set in FormCreate.
    FS_Alan = new TFormStorage(this, QStringLiteral("FS_Alan"));
    FS_Alan->StoredProps = {QStringLiteral("CheckBASLIK.Checked"), QStringLiteral("FilenameEdit1.Text"),
                            QStringLiteral("CheckEXCEL.Checked")};
    resize(620, 560);
}

// The index of the column bound to the field, or -1 when there is none. This keeps clicks and keys
// tied to fields rather than to fixed positions.
int TK_ExcelAktarF::gridSutunu(const QString& Alan) const {
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        if (DBGrid1->column(i).FieldName == Alan)
            return i;
    return -1;
}

void TK_ExcelAktarF::AktarimAyarYukle(const QString& Dosya, const QString& AnahtarAlan) {
    // Controls stay off during the load. Ac turns them back on when it goes out of scope, even
    // when the load throws.
    RxTransfer.disableControls();
    struct Ac {
        db::MemTable& t;
        ~Ac() { t.enableControls(); }
    } ac{RxTransfer};
    MemDataIniYukle(RxTransfer, Dosya, AnahtarAlan);
}

void TK_ExcelAktarF::FormCreate() {
    // Lets the load and the built-in list insert rows past the beforeInsert hook.
    yukleniyor_ = true;
    AktarimAyarYukle(AyarDosyasi(), QStringLiteral("ALANADI"));
    // A field already in the file is edited, and keeps its tick and letter; a new field is
    // appended unticked. The name and caption are set from the built-in list each time. Rows in
    // the file that are not in the list stay as they are.
    for (const auto& [ad, aciklama] : kAlanlar) {
        const QString alan = QString::fromLatin1(ad);
        if (RxTransfer.locate(QStringLiteral("ALANADI"), alan)) {
            RxTransfer.edit();
        } else {
            RxTransfer.append();
            RxTransfer.fieldByName(QStringLiteral("AKTAR")).setValue(false);
        }
        RxTransfer.fieldByName(QStringLiteral("ALANADI")).setValue(alan);
        RxTransfer.fieldByName(QStringLiteral("ACIKLAMA")).setValue(QString::fromUtf8(aciklama));
        RxTransfer.post();
    }
    RxTransfer.first();
    // The error page is hidden until an import reports errors.
    PageControl1->setTabVisible(1, false);
    FS_Alan->SetIniFileName(IniDizini() + QStringLiteral("Excel.Ini"));
    yukleniyor_ = false;
}

void TK_ExcelAktarF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // FormShow runs only on the first show, not each time the dialog is shown again.
    if (!gosterildi_) {
        gosterildi_ = true;
        FormShow();
    }
}

void TK_ExcelAktarF::FormShow() {
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("ExceldenVeriTransferi1")));
}

void TK_ExcelAktarF::closeEvent(QCloseEvent* e) {
    // Kapat is disabled only while MvWinButton1Click runs an import.
    if (!Kapat->isEnabled()) {   // an import is running
        e->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(e);
}

void TK_ExcelAktarF::reject() {
    // suruyor_ is true only while the import runs.
    if (suruyor_)   // the import would go on in a window no one sees
        return;
    QDialog::reject();
}

void TK_ExcelAktarF::FormClose() {
    // Runs once only, since it can be reached from more than one path.
    if (kapandi_)
        return;
    kapandi_ = true;
    ui::runGuarded([this] {
        // A pending edit is posted first, so the latest tick or letter is saved. A failure is
        // wrapped, so the placement is still stored.
        if (RxTransfer.editing())
            RxTransfer.post();
        MemDataIniKaydet(RxTransfer, AyarDosyasi());
    });
    FS_Alan->SaveFormPlacement();
}

void TK_ExcelAktarF::AktarDegistir() {
    // An empty table has no current record to toggle.
    if (RxTransfer.isEmpty())
        return;
    db::Field& f = RxTransfer.fieldByName(QStringLiteral("AKTAR"));
    RxTransfer.edit();
    f.setValue(!f.value().toBool());
    RxTransfer.post();
}

bool TK_ExcelAktarF::eventFilter(QObject* o, QEvent* e) {
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int sutun = DBGrid1->currentIndex().column();
        const bool aktarSutunu = sutun == gridSutunu(QStringLiteral("AKTAR"));
        const bool harfSutunu = sutun == gridSutunu(QStringLiteral("EXCELALANI"));
        // Space toggles the tick on both the AKTAR and the letter column.
        if (k->key() == Qt::Key_Space && (aktarSutunu || harfSutunu)) {
            ui::runGuarded([this] { AktarDegistir(); });
            return true;
        }
        // Delete empties the letter of the current row.
        if (k->key() == Qt::Key_Delete && harfSutunu) {
            ui::runGuarded([this] {
                RxTransfer.edit();
                RxTransfer.fieldByName(QStringLiteral("EXCELALANI")).clear();
                RxTransfer.post();
            });
            return true;
        }
        if (!k->text().isEmpty() && k->text()[0].isPrint()) {
            const QChar c = BuyukHarfAscii(k->text()[0]);
            // A key that maps to a null character is swallowed, and so is a space on any other
            // column, so neither reaches the grid.
            if (c.isNull() || c == u' ')
                return true;
            // A key that maps to another character (for example lower-case "a") is sent again as
            // that character without Shift, so typed letters reach the grid upper-cased.
            if (c != k->text()[0]) {
                QKeyEvent yeni(QEvent::KeyPress, k->key(), k->modifiers() & ~Qt::ShiftModifier, QString(c));
                QApplication::sendEvent(DBGrid1, &yeni);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

bool TK_ExcelAktarF::AlanKontrol() {
    // The walk stops at the first ticked row without a letter and leaves the cursor on it, so the
    // grid shows the row the message names. It returns true only after reaching the end.
    RxTransfer.first();
    while (!RxTransfer.eof()) {
        if (RxTransfer.fieldByName(QStringLiteral("AKTAR")).value().toBool() &&
            RxTransfer.fieldByName(QStringLiteral("EXCELALANI")).asString().trimmed().isEmpty()) {
            MesajGoster(u'"' + RxTransfer.fieldByName(QStringLiteral("ACIKLAMA")).asString() +
                            QStringLiteral("\" değerini belirtiniz..."),
                        MesajTipi);
            return false;
        }
        RxTransfer.next();
    }
    return true;
}

void TK_ExcelAktarF::MvWinButton1Click() {
    const QString dosya = FilenameEdit1->text();
    if (dosya.isEmpty()) {
        MesajGoster(QStringLiteral("Excel dosyasını belirtiniz..."), MesajTipi);
        return;
    }
    // A link is followed: what it names is what would be read.
    const QFileInfo bilgi(dosya);
    if (!bilgi.exists()) {
        MesajGoster(dosya + QStringLiteral("\r\nisimli dosya bulunamadı..."), MesajTipi);
        return;
    }
    // A folder, a device or a pipe exists but is not a regular file.
    if (!bilgi.isFile()) {
        MesajGoster(dosya + QStringLiteral("\r\nisimli dosya normal bir dosya değil; klasör, aygıt ya da boru "
                                           "aktarılamaz..."),
                    MesajTipi);
        return;
    }
    if (!AlanKontrol())
        return;

    // the mapped fields, in table order
    std::vector<TAktarimAlani> alanlar;
    // Reads by record index with fieldValue, so the table's cursor does not move.
    for (int i = 0; i < RxTransfer.recordCount(); ++i) {
        auto deger = [&](const char* ad) {
            return RxTransfer.fieldValue(i, RxTransfer.fieldByName(QString::fromLatin1(ad)).index());
        };
        if (deger("AKTAR").toBool())
            alanlar.push_back({deger("ALANADI").toString(), deger("EXCELALANI").toString().trimmed()});
    }

    TAktarimSonucu sonuc;
    // Row 1 is skipped when the first row holds headers.
    const int ilk = CheckBASLIK->isChecked() ? 2 : 1;
    {
        // Everything but the progress and "Durdur" is out of reach while
        // the import runs; the events go on being served.
        QList<QWidget*> kapatilan;
        // Only direct children of TabExcel that are enabled now are turned off and remembered, so
        // a widget that was already disabled stays disabled afterwards.
        for (QWidget* w : TabExcel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != MVProgress1 && w != MvWinButtonDurdur && w->isEnabled()) {
                w->setEnabled(false);
                kapatilan << w;
            }
        PageControl1->tabBar()->setEnabled(false);
        MVFormHeader1->setEnabled(false);
        Kapat->setEnabled(false);
        suruyor_ = true;
        durdurulsun_ = false;
        // the form comes back whatever happens, before the closing messages
        const auto geri = qScopeGuard([this, kapatilan] {
            MVProgress1->hide();
            MvWinButtonDurdur->hide();
            // Pairs with disableControls below.
            RxTransfer.enableControls();
            for (QWidget* w : kapatilan)
                w->setEnabled(true);
            PageControl1->tabBar()->setEnabled(true);
            MVFormHeader1->setEnabled(true);
            Kapat->setEnabled(true);
            suruyor_ = false;
        });
        // While the file is read, the bar counts in thousandths, as the reader's callback reports.
        MVProgress1->SetMax(1000);
        MVProgress1->SetPosition(0);
        MVProgress1->show();
        MvWinButtonDurdur->show();
        RxTransfer.disableControls();

        TMvExcel excel(this);
        excel.SetExcelTuru(CheckEXCEL->isChecked() ? TExcelTuru::OOExcel : TExcelTuru::MSExcel);
        excel.SetDosyaAdi(dosya);
        excel.SetSayfaNo(SpinCLSY->value());
        // the file is read apart; meanwhile the bar follows the reader
        excel.SetIzleyici([this](int binde) {
            MVProgress1->SetPosition(std::max(0, binde));
            QCoreApplication::processEvents();
            return !durdurulsun_;
        });
        excel.SetActive(true);

        // After the read, the bar's range becomes the rows that follow the first imported row;
        // AboneleriAktar reports the rows done so far.
        MVProgress1->SetMax(std::max(0, excel.UsedRows() - ilk));
        MVProgress1->SetPosition(0);
        sonuc = AboneleriAktar(
            excel, alanlar, ilk,
            [this](int Islenen) {
                MVProgress1->SetPosition(Islenen);
                QCoreApplication::processEvents();
            },
            [this] { return durdurulsun_; });
        // excel was declared after the guard, so it closes and is destroyed before the guard puts
        // the form back.
        excel.SetActive(false);
        MemoHata->setPlainText(sonuc.Hatalar.join(u'\n'));
    }

    // The error page is shown and brought to the front only when there is something to read on it.
    if (!sonuc.Hatalar.isEmpty()) {
        PageControl1->setTabVisible(1, true);
        PageControl1->setCurrentIndex(1);
        MesajGoster(QStringLiteral("Aktarim sirasinda bazi problemler meydana geldi. Hatalar sayfasinda bu hatalari "
                                   "gorebilirsiniz."),
                    MesajTipi);
    }
    // The stop message comes first and gives the count stored. Otherwise, a mapped field met in
    // some row means the import finished. If fields are ticked but no row was read, the message
    // depends on the header setting; if nothing is ticked, the user is asked to tick fields.
    if (sonuc.Durduruldu)
        MesajGoster(QStringLiteral("Excel den bilgi alma işlemi durduruldu; durdurulana kadar %1 kayıt aktarıldı.")
                        .arg(sonuc.Eklenen),
                    MesajTipi);
    else if (sonuc.AlanIslendi)
        MesajGoster(QStringLiteral("Excel den bilgi alma işlemi tamamlandı"), MesajTipi);
    else if (!alanlar.empty())
        // fields are ticked, but the sheet has no row to take them from
        MesajGoster(QStringLiteral("Excel den bilgi alma işlemi tamamlanamadı !\r\n") +
                        (ilk > 1 ? QStringLiteral("Dosyada başlık satırından sonra aktarılacak satır yok.")
                                 : QStringLiteral("Dosyada aktarılacak satır yok.")),
                    MesajTipi);
    else
        MesajGoster(QStringLiteral("Excel den bilgi alma işlemi tamamlanamadı !\r\nLütfen Aktarılacak alanları "
                                   "işaretleyiniz (Aktar \"X\")"),
                    MesajTipi);
}
