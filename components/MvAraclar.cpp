/*
 * Stores the tools menu's items in two files of fixed-size binary records and rebuilds the menu
 * from them. Each record holds four length-prefixed CP1254 text fields and a little-endian image
 * index at fixed offsets. KayitYaz and KayitlariOku turn items into records and back, and dosyaOku
 * and dosyaYaz apply them to a whole file. AraclarYukle reads both files and fills the menu, with
 * the fixed items first and the defined ones after a separator. MenuDuzenle runs the list editor,
 * which changes Sabitler and Tanimlar in place through the entry dialog, then writes both files
 * and rebuilds the menu.
 */
#include "components/MvAraclar.h"

#include "components/ImageList.h"
#include "components/MVFormHeader.h"
#include "data/Genel.h"
#include "platform/ui/SilentAbort.h"
#include "data/GenelForm.h"
#include "platform/sys/WholeFile.h"
#include "platform/text/Cp1254.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtEndian>

// With no caption this falls back to a numbered name; for example, index 2 gives "Item 2". The
// editor's list shows these names.
QString TAraclarItem::DisplayName(int Index) const {
    return Caption.isEmpty() ? QStringLiteral("Item %1").arg(Index) : Caption;
}

namespace araclar {

namespace {

// ofset is where the field's length byte sits; the field's characters follow it, at most boy of
// them.
struct Alan {
    int ofset;
    int boy;   // characters
};
constexpr Alan kBaslik{0, kBaslikBoyu};
constexpr Alan kIpucu{101, kIpucuBoyu};
// The image index is stored as four little-endian bytes at this offset, not as a text field.
constexpr int kResimOfset = 204;
constexpr Alan kKisayol{208, kKisayolBoyu};
constexpr Alan kDosya{229, kDosyaBoyu};

// Refuses text that CP1254 cannot encode or that is longer than the field, so a field is never
// written past its end. On success, the byte count goes into one byte in front of the text.
bool yaz(QByteArray& kayit, Alan a, const QString& metin) {
    bool ok = true;
    const QByteArray b = text::toCp1254(metin, &ok);
    if (!ok || b.size() > a.boy)
        return false;
    kayit[a.ofset] = static_cast<char>(b.size());
    std::copy(b.begin(), b.end(), kayit.begin() + a.ofset + 1);
    return true;
}

// The length byte is read as unsigned, so a byte of 200 means 200, not a negative count. A length
// larger than the field marks the record as damaged rather than reading into the next field. Bytes
// after the stated length are ignored.
std::optional<QString> oku(const char* kayit, Alan a) {
    const int n = static_cast<unsigned char>(kayit[a.ofset]);
    if (n > a.boy)
        return std::nullopt;
    return text::fromCp1254(kayit + a.ofset + 1, n);
}

} // namespace

std::optional<QByteArray> KayitYaz(const TAraclarItem& Oge) {
    // The record starts as all zeros, so unused characters and any gaps between fields stay zero.
    QByteArray k(kKayitBoyu, '\0');
    // The first field that does not fit refuses the whole item, and the partly filled record is
    // dropped.
    if (!yaz(k, kBaslik, Oge.Caption) || !yaz(k, kIpucu, Oge.Hint) || !yaz(k, kKisayol, Oge.ShortCut) ||
        !yaz(k, kDosya, Oge.FileName))
        return std::nullopt;
    qToLittleEndian<qint32>(Oge.ImageIndex, k.data() + kResimOfset);
    return k;
}

TAraclarItems KayitlariOku(const QByteArray& Veri, bool* Tam) {
    TAraclarItems sonuc;
    // A size that is not a whole number of records already marks the data as incomplete.
    bool tam = Veri.size() % kKayitBoyu == 0;
    // Only whole records are read and trailing bytes are skipped. Example: data two and a half
    // records long gives two items and Tam false.
    for (qsizetype p = 0; p + kKayitBoyu <= Veri.size(); p += kKayitBoyu) {
        const char* k = Veri.constData() + p;
        const auto baslik = oku(k, kBaslik), ipucu = oku(k, kIpucu), kisayol = oku(k, kKisayol),
                   dosya = oku(k, kDosya);
        // The first damaged record stops reading, and the records before it are still returned.
        // The item count times kKayitBoyu is therefore where the damage starts, which dosyaOku
        // relies on.
        if (!baslik || !ipucu || !kisayol || !dosya) {
            tam = false;
            break;
        }
        TAraclarItem o;
        o.Caption = *baslik;
        o.Hint = *ipucu;
        o.ImageIndex = qFromLittleEndian<qint32>(k + kResimOfset);
        o.ShortCut = *kisayol;
        o.FileName = *dosya;
        sonuc << o;
    }
    // Tam may be null when the caller does not need it.
    if (Tam)
        *Tam = tam;
    return sonuc;
}

// Checks the four fields in record order and returns the first problem found. An empty result
// means the item fits its record.
QString UygunsuzlukMesaji(const TAraclarItem& Oge) {
    struct K {
        const QString& metin;
        int boy;
        const char* ad;
    };
    for (const K& k : {K{Oge.Caption, kBaslikBoyu, "Program Adı"}, K{Oge.Hint, kIpucuBoyu, "Açıklama"},
                       K{Oge.ShortCut, kKisayolBoyu, "Kısayol"}, K{Oge.FileName, kDosyaBoyu, "Program Yolu"}}) {
        if (!text::fitsCp1254(k.metin))
            return text::cp1254Refusal(k.metin);
        // CP1254 uses one byte per character, so this byte count is the character count the
        // message names.
        if (text::toCp1254(k.metin).size() > k.boy)
            return QStringLiteral("%1 en fazla %2 karakter olabilir.").arg(QString::fromUtf8(k.ad)).arg(k.boy);
    }
    return {};
}

} // namespace araclar

namespace {

// Reads a record file. A file that does not read whole (a write cut off,
// a damaged record) keeps its whole records; the rest, from the first
// record that does not read, is kept aside in a file of its own.
std::optional<TAraclarItems> dosyaOku(const QString& Dosya) {
    // A blank name or a missing file gives no value, so callers keep the lists they already have.
    if (Dosya.trimmed().isEmpty() || !QFileInfo::exists(Dosya))
        return std::nullopt;
    QFile f(Dosya);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray veri = f.readAll();
    f.close();
    bool tam = true;
    TAraclarItems l = araclar::KayitlariOku(veri, &tam);
    if (!tam) {
        // This is where the whole records end; everything from here on is set aside. Example:
        // three good records followed by a damaged one keep the first three, and the file is cut
        // after the third.
        const qsizetype saglam = qsizetype(l.size()) * araclar::kKayitBoyu;
        QString yedek = Dosya + QStringLiteral(".bozuk");
        // Takes the first free name: .bozuk, then .bozuk1, .bozuk2 and so on, so an earlier tail
        // is never overwritten.
        for (int i = 1; QFileInfo::exists(yedek); ++i)
            yedek = Dosya + QStringLiteral(".bozuk%1").arg(i);
        QString hata;
        // The tail is kept first: the file loses it only once it is safe.
        if (!sys::writeWholeFile(yedek, veri.mid(saglam), &hata))
            qWarning().noquote() << "Damaged end of" << Dosya << "not kept aside:" << hata;
        else if (!sys::writeWholeFile(Dosya, veri.left(saglam), &hata))
            qWarning().noquote() << "Whole records of" << Dosya << "not rewritten:" << hata;
    }
    // The items read are returned even when setting the tail aside or rewriting the file failed.
    return l;
}

bool dosyaYaz(const QString& Dosya, const TAraclarItems& Ogeler) {
    // A blank name counts as success, and nothing is written.
    if (Dosya.trimmed().isEmpty())
        return true;
    QByteArray veri;
    // The whole file is built in memory first, so an item that does not fit leaves the old file
    // untouched and shows its reason.
    for (const TAraclarItem& o : Ogeler) {
        const std::optional<QByteArray> k = araclar::KayitYaz(o);
        if (!k) {
            BilgiMesaji(araclar::UygunsuzlukMesaji(o));
            return false;
        }
        veri += *k;
    }
    // The folder is created first so that a save into a new folder can succeed.
    QDir().mkpath(QFileInfo(Dosya).absolutePath());
    QString hata;
    if (!sys::writeWholeFile(Dosya, veri, &hata)) {
        BilgiMesaji(Dosya + QStringLiteral(" yazılamadı: ") + hata);
        return false;
    }
    return true;
}

} // namespace

TMvAraclar::TMvAraclar(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("MvAraclar1")); }

// Fixed items keep their caption, hint and image from the program. Only their path and shortcut
// come from the file, matched by position. Records beyond the number of fixed items are ignored,
// and fixed items with no matching record stay as they are.
void TMvAraclar::DosyalariOku() {
    if (const auto sabit = dosyaOku(SbtFileName)) {
        for (int i = 0; i < sabit->size() && i < Sabitler.size(); ++i) {
            Sabitler[i].FileName = sabit->at(i).FileName;
            Sabitler[i].ShortCut = sabit->at(i).ShortCut;
        }
    }
    // Defined items are replaced as a whole, but only when the file reads.
    if (const auto tanim = dosyaOku(TnmFileName))
        Tanimlar = *tanim;
}

// Both files are written even when the first fails. The result is true only when both succeed.
bool TMvAraclar::DosyalariYaz() {
    const bool a = dosyaYaz(SbtFileName, Sabitler);
    const bool b = dosyaYaz(TnmFileName, Tanimlar);
    return a && b;
}

void TMvAraclar::AraclarYukle() {
    // Without a menu nothing is cleared, read or rebuilt.
    if (!MenuItem)
        return;
    if (ImageList) {
        // Images added on the last load are removed from the highest index down, so each deletion
        // leaves the lower indexes in place. For 5 and 7, deleting 5 first would move 7 to 6, and
        // the wrong image would go.
        std::sort(eklenenResimler_.begin(), eklenenResimler_.end(), std::greater<int>());
        for (int i : eklenenResimler_)
            if (i >= 0 && i < ImageList->Count())
                ImageList->Delete(i);
    }
    eklenenResimler_.clear();
    // The old item actions and the separator are removed and deleted before new ones are made, so
    // reloading does not duplicate entries.
    for (QAction* a : ogeler_) {
        MenuItem->removeAction(a);
        delete a;
    }
    for (QAction* a : digerleri_) {
        MenuItem->removeAction(a);
        delete a;
    }
    ogeler_.clear();
    digerleri_.clear();
    // The files are read after the cleanup. A file that does not read leaves its list as it was.
    DosyalariOku();

    // ItemNo is the index within the item's own list. A handler tells fixed items from defined
    // ones only by whether OnSbtClick or OnTnmClick receives the click.
    auto ekle = [this](const TAraclarItem& o, int i, const QString& ad, bool sabit, int resim) {
        auto* m = new TAraclarMenuItem(o.Caption, MenuItem);
        m->setObjectName(ad + QString::number(i));
        m->setToolTip(o.Hint);
        m->setStatusTip(o.Hint);
        m->setProperty("Hint", o.Hint);
        m->setProperty("Tag", -1);
        m->setProperty("ImageIndex", resim);
        m->setShortcut(MetindenKisayol(o.ShortCut));
        m->setShortcutContext(Qt::WindowShortcut);
        // An image index outside ImageList gives no icon instead of a failed lookup.
        if (ImageList && resim >= 0 && resim < ImageList->Count())
            m->setIcon(QIcon(ImageList->Picture(resim)));
        m->ItemNo = i;
        // When the matching handler is unset, the click does nothing.
        connect(m, &QAction::triggered, this, [this, m, sabit] {
            const auto& olay = sabit ? OnSbtClick : OnTnmClick;
            if (olay)
                olay(m);
        });
        MenuItem->addAction(m);
        ogeler_ << m;
    };
    for (int i = 0; i < Sabitler.size(); ++i)
        ekle(Sabitler[i], i, QStringLiteral("AraclarSabit"), true, Sabitler[i].ImageIndex);
    // The separator is added only when there are defined items. It is kept with the other extra
    // actions so the next load removes it.
    if (!Tanimlar.isEmpty())
        digerleri_ << MenuItem->addSeparator();
    for (int i = 0; i < Tanimlar.size(); ++i) {
        int resim = -1;
        const QFileInfo fi(Tanimlar[i].FileName);
        // A defined item's icon is the system icon of its file, added to ImageList and remembered
        // for removal. Its stored ImageIndex is overwritten with the new index, or with -1 when
        // the file is missing or gives no icon.
        if (ImageList && !Tanimlar[i].FileName.isEmpty() && fi.exists()) {
            const QPixmap p = QFileIconProvider().icon(fi).pixmap(32, 32);
            if (!p.isNull()) {
                resim = ImageList->Add(p);
                eklenenResimler_ << resim;
            }
        }
        Tanimlar[i].ImageIndex = resim;
        ekle(Tanimlar[i], i, QStringLiteral("AraclarTanim"), false, resim);
    }
}

void TMvAraclar::MenuDuzenle(TMVFormHeader* Header) {
    TK_MvAracMenuF f(*this, AnaPencere());
    // The given header's settings are copied into the editor's header. A set EditorGoster replaces
    // exec.
    if (Header)
        f.MVFormHeader1->AssignComponent(Header, false);
    if (EditorGoster)
        EditorGoster(&f);
    else
        f.exec();
    // The editor has already changed the lists in place, so they are saved and the menu rebuilt
    // however the editor was closed.
    DosyalariYaz();
    AraclarYukle();
}

// ---------------------------------------------------------------------------
// The list editor

TK_MvAracMenuF::TK_MvAracMenuF(TMvAraclar& Araclar, QWidget* parent) : QDialog(parent), a_(Araclar) {
    setObjectName(QStringLiteral("K_MvAracMenuF"));
    if (QWidget* ana = AnaPencere())
        setWindowTitle(ana->windowTitle());
    auto* ana = new QVBoxLayout(this);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Araçlar Menüsünü Düzenle"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(MVFormHeader1);
    auto* govde = new QHBoxLayout;
    auto* sol = new QVBoxLayout;
    sol->addWidget(new QLabel(QStringLiteral("Araçlar Menüsü Elemanları")));
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    sol->addWidget(ListBox1);
    govde->addLayout(sol, 1);
    auto* sag = new QVBoxLayout;
    auto buton = [this, sag](const char* ad, const char* metin) {
        auto* b = new QPushButton(QString::fromUtf8(metin));
        b->setObjectName(QString::fromLatin1(ad));
        b->setAutoDefault(false);
        sag->addWidget(b);
        return b;
    };
    ButtonEkle = buton("ButtonEkle", "Ekle");
    ButtonDuzenle = buton("ButtonDuzenle", "Düzenle");
    ButtonKaldir = buton("ButtonKaldir", "Kaldır");
    sag->addStretch(1);
    ButtonKapat = buton("ButtonKapat", "Kapat");
    govde->addLayout(sag);
    ana->addLayout(govde, 1);
    resize(460, 340);

    // Rows show the fixed items first and the defined ones after them, so a row at or past
    // Sabitler's count is a defined item. Only those rows can be removed.
    connect(ListBox1, &QListWidget::currentRowChanged, this,
            [this](int r) { ButtonKaldir->setEnabled(r >= a_.Sabitler.size()); });
    connect(ButtonEkle, &QPushButton::clicked, this, &TK_MvAracMenuF::EkleClick);
    connect(ButtonDuzenle, &QPushButton::clicked, this, &TK_MvAracMenuF::DuzenleClick);
    connect(ButtonKaldir, &QPushButton::clicked, this, &TK_MvAracMenuF::KaldirClick);
    connect(ButtonKapat, &QPushButton::clicked, this, &QDialog::accept);
    Doldur();
}

void TK_MvAracMenuF::Doldur() {
    // Clearing the list drops the selection, so Kaldır stays disabled until a defined row is
    // chosen again.
    ListBox1->clear();
    for (int i = 0; i < a_.Sabitler.size(); ++i)
        ListBox1->addItem(a_.Sabitler[i].DisplayName(i));
    for (int i = 0; i < a_.Tanimlar.size(); ++i)
        ListBox1->addItem(a_.Tanimlar[i].DisplayName(i));
    ButtonKaldir->setEnabled(false);
}

void TK_MvAracMenuF::KaldirClick() {
    const int r = ListBox1->currentRow();
    if (r < 0) {
        MesajKutusu(QStringLiteral("Düzenlenecek elemanı seçiniz."), QStringLiteral("Bilgi"), MB_OK + MB_ICONINFORMATION);
        return;
    }
    // Turns the row into an index in Tanimlar. A fixed row gives a negative value and is not
    // removed.
    const int t = r - a_.Sabitler.size();
    if (t < 0)
        return;
    // The second button, No, is the default, so pressing Enter does not delete.
    if (MesajKutusu(ListBox1->item(r)->text() + QStringLiteral(" menusunu silmek istiyor musunuz?"),
                    QStringLiteral("Onay"), MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2) != IDYES)
        return;
    // The item and its row are removed together, keeping the rows aligned with the two lists.
    a_.Tanimlar.removeAt(t);
    delete ListBox1->takeItem(r);
}

void TK_MvAracMenuF::EkleClick() { girisAc(true); }

void TK_MvAracMenuF::DuzenleClick() {
    if (ListBox1->currentRow() < 0) {
        MesajKutusu(QStringLiteral("Düzenlenecek elemanı seçiniz."), QStringLiteral("Bilgi"), MB_OK + MB_ICONINFORMATION);
        return;
    }
    girisAc(false);
}

void TK_MvAracMenuF::girisAc(bool Ekle) {
    const int r = ListBox1->currentRow();
    // With Ekle the dialog starts empty and a new defined item is appended. Otherwise the selected
    // row's item is edited in place, and a fixed item keeps its caption because its name box is
    // disabled.
    const bool sabit = !Ekle && r < a_.Sabitler.size();
    TAraclarItem* oge = nullptr;
    if (!Ekle)
        oge = sabit ? &a_.Sabitler[r] : &a_.Tanimlar[r - a_.Sabitler.size()];
    TK_MvAracEkleF g(this);
    g.MVFormHeader1->AssignComponent(MVFormHeader1, false);
    if (oge) {
        // The name box takes the row's text, which is the display name, so an item without a
        // caption shows its numbered name.
        g.EditAd->setText(ListBox1->item(r)->text());
        g.EditYol->setText(oge->FileName);
        g.HotKey1->setKeySequence(MetindenKisayol(oge->ShortCut));
        g.EditAd->setEnabled(!sabit);
    }
    // The entry is checked before the dialog closes: a text that does not
    // fit its field is refused and the dialog stays open.
    TAraclarItem yeni;
    bool tamam = false;
    // The lambda captures the locals by reference; it runs only while the dialog is open inside
    // this call.
    connect(g.ButtonTamam, &QPushButton::clicked, &g, [&] {
        // An empty name shows its message and closes the dialog as cancelled, unlike a text that
        // does not fit, which leaves it open.
        if (g.EditAd->text().isEmpty()) {
            BilgiMesaji(QStringLiteral("Program Adını girmelisiniz."));
            g.reject();
            return;
        }
        // Starts from the current item, so fields that are not edited here, such as Hint and
        // ImageIndex, carry over.
        yeni = oge ? *oge : TAraclarItem{};
        if (!sabit)
            yeni.Caption = g.EditAd->text();
        yeni.FileName = g.EditYol->text();
        yeni.ShortCut = KisayolMetni(g.HotKey1->keySequence());
        const QString neden = araclar::UygunsuzlukMesaji(yeni);
        if (!neden.isEmpty()) {
            BilgiMesaji(neden);
            return;
        }
        tamam = true;
        g.accept();
    });
    if (GirisGoster)
        GirisGoster(&g);
    else
        g.exec();
    // The lists change only after an accepted entry. tamam stays false for cancel, Escape and an
    // empty name.
    if (tamam) {
        if (oge)
            *oge = yeni;
        else
            a_.Tanimlar << yeni;
    }
    // The rows are rebuilt even after a cancel, which also clears the selection.
    Doldur();
}

// ---------------------------------------------------------------------------
// The entry dialog

TK_MvAracEkleF::TK_MvAracEkleF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_MvAracEkleF"));
    if (QWidget* ana = AnaPencere())
        setWindowTitle(ana->windowTitle());
    auto* ana = new QVBoxLayout(this);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Menü Ekle/Düzenle"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(MVFormHeader1);
    auto* form = new QFormLayout;
    EditAd = new QLineEdit;
    EditAd->setObjectName(QStringLiteral("EditAd"));
    form->addRow(QStringLiteral("Program Adı"), EditAd);
    auto* yol = new QHBoxLayout;
    EditYol = new QLineEdit;
    EditYol->setObjectName(QStringLiteral("EditYol"));
    ButtonGozat = new QPushButton(QStringLiteral("..."));
    ButtonGozat->setObjectName(QStringLiteral("ButtonGozat"));
    // Browse and cancel are not auto-default, so Enter presses Tamam.
    ButtonGozat->setAutoDefault(false);
    yol->addWidget(EditYol, 1);
    yol->addWidget(ButtonGozat);
    form->addRow(QStringLiteral("Program Yolu"), yol);
    HotKey1 = new QKeySequenceEdit;
    HotKey1->setObjectName(QStringLiteral("HotKey1"));
    form->addRow(QStringLiteral("Kısayol"), HotKey1);
    ana->addLayout(form);
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    // Tamam is not connected here. girisAc connects it to the check that decides whether the
    // dialog closes.
    ButtonTamam = new QPushButton(QStringLiteral("Tamam"));
    ButtonTamam->setObjectName(QStringLiteral("ButtonTamam"));
    ButtonIptal = new QPushButton(QStringLiteral("İptal"));
    ButtonIptal->setObjectName(QStringLiteral("ButtonIptal"));
    ButtonIptal->setAutoDefault(false);
    alt->addWidget(ButtonTamam);
    alt->addWidget(ButtonIptal);
    ana->addLayout(alt);
    resize(480, 200);
    connect(ButtonIptal, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonGozat, &QPushButton::clicked, this, &TK_MvAracEkleF::GozatClick);
}

void TK_MvAracEkleF::GozatClick() {
    // A set DosyaSec replaces the file dialog, which otherwise starts from the current path. An
    // empty choice, as from a cancel, changes nothing.
    const QString d = DosyaSec ? DosyaSec() : QFileDialog::getOpenFileName(this, QString(), EditYol->text());
    if (d.isEmpty())
        return;
    EditYol->setText(d);
    // Choosing a file also replaces the name; for example, a path ending in calc.exe sets the name
    // to calc.exe.
    EditAd->setText(QFileInfo(d).fileName());
}
