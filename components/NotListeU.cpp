/*
 * Builds a dialog that lists the note files in the notes folder, one row per readable .ini file,
 * showing its shown flag, alarm flag, date, time, text and path, sorted by date and then time. The
 * table cannot be edited. A double click in the first column goes to GosterDegistir, which
 * rewrites that file's D_GOSTER value, updates the cell and shows or hides each open note window
 * on the same file. The path cell links a row to its file and its windows.
 */
#include "components/NotListeU.h"

#include "components/MVFormHeader.h"
#include "components/MvNot.h"
#include "components/MvNot1U.h"
#include "data/GenelForm.h"
#include "platform/text/Turkish.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Column indices of the grid; they must stay in step with the header labels and with the cell
// array built in Doldur.
enum Sutun { GOSTER, ALARM, TARIH, SAAT, NOT, YOL };
}

TNotListeF::TNotListeF(TMvNot& Notlar, QWidget* parent) : QDialog(parent), n_(Notlar) {
    setObjectName(QStringLiteral("NotListeF"));
    if (QWidget* ana = AnaPencere())
        setWindowTitle(ana->windowTitle());
    auto* ana = new QVBoxLayout(this);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Not Listesi"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    ana->addWidget(MVFormHeader1);
    MVRXDBGrid1 = new QTableWidget(0, 6);
    MVRXDBGrid1->setObjectName(QStringLiteral("MVRXDBGrid1"));
    MVRXDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Görünsün"), QStringLiteral("Alarm"), QStringLiteral("Tarih"),
                                            QStringLiteral("Saat"), QStringLiteral("Not"), QStringLiteral("Yol")});
    MVRXDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MVRXDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the note text column stretches with the dialog; the others keep their own width.
    MVRXDBGrid1->horizontalHeader()->setSectionResizeMode(NOT, QHeaderView::Stretch);
    MVRXDBGrid1->verticalHeader()->hide();
    ana->addWidget(MVRXDBGrid1, 1);
    auto* ipucu = new QLabel(QStringLiteral(
        " Notların görünürlük durumunu, Tablo üzerinde \"Görünsün\"  sütununa mouse ile çift tıklayarak değiştirebilirsiniz."));
    ipucu->setObjectName(QStringLiteral("LabelIpucu"));
    ipucu->setWordWrap(true);
    ana->addWidget(ipucu);
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"));
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    alt->addWidget(kapat);
    ana->addLayout(alt);
    resize(720, 420);
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    // Editing is off, so a double click only toggles visibility, and only in the GOSTER column.
    connect(MVRXDBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        if (c == GOSTER)
            GosterDegistir(r);
    });
    Doldur();
}

void TNotListeF::Doldur() {
    struct Satir {
        TNotBilgisi b;
        QString yol;
    };
    std::vector<Satir> satirlar;
    const QDir d(n_.NotDizini);
    // Files that DosyaOku cannot read are skipped, so there can be fewer rows than files; the name
    // order from QDir is the order ties keep.
    for (const QString& ad : d.entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
        if (const auto s = notlar::DosyaOku(d.filePath(ad)))
            satirlar.push_back({notlar::Oku(*s), d.filePath(ad)});
    // stable_sort keeps that name order for notes with equal date and time; undated notes all use
    // a null QDate and so compare equal to each other.
    std::stable_sort(satirlar.begin(), satirlar.end(), [](const Satir& a, const Satir& b) {
        const QDate ta = a.b.Tarih.value_or(QDate()), tb = b.b.Tarih.value_or(QDate());
        if (ta != tb)
            return ta < tb;
        // Time compares as minutes of the day, e.g. 9:05 gives 545 and 10:00 gives 600, so 9:05
        // comes first; Saat is used even when SaatGecerli is off.
        return a.b.Saat * 60 + a.b.Dakika < b.b.Saat * 60 + b.b.Dakika;
    });
    MVRXDBGrid1->setRowCount(static_cast<int>(satirlar.size()));
    auto evet = [](bool v) { return v ? QStringLiteral("Evet") : QStringLiteral("Hayır"); };
    for (int i = 0; i < static_cast<int>(satirlar.size()); ++i) {
        const Satir& s = satirlar[i];
        // Date and time cells stay blank when the note has none or the time is not valid; text and
        // path are cut to 255 characters.
        const QString hucreler[] = {evet(s.b.Goster), evet(s.b.Alarm),
                                    s.b.Tarih ? text::formatDate(*s.b.Tarih) : QString(),
                                    s.b.SaatGecerli ? text::formatTime(QTime(s.b.Saat, s.b.Dakika)) : QString(),
                                    s.b.Not.left(255), s.yol.left(255)};
        for (int c = 0; c < 6; ++c)
            MVRXDBGrid1->setItem(i, c, new QTableWidgetItem(hucreler[c]));
    }
}

void TNotListeF::GosterDegistir(int Satir) {
    QTableWidgetItem* g = MVRXDBGrid1->item(Satir, GOSTER);
    QTableWidgetItem* y = MVRXDBGrid1->item(Satir, YOL);
    // A row outside the grid yields null items and nothing happens.
    if (!g || !y)
        return;
    // The new state is the opposite of the cell: any text but "Evet" counts as hidden, so the
    // toggle turns it on.
    const bool goster = g->text() != QLatin1String("Evet");
    // The file is read again from disk so its other values are written back unchanged; if it
    // cannot be read, the message is shown and neither cell nor file changes.
    auto s = notlar::DosyaOku(y->text());
    if (!s) {
        NotDosyasiYokMesaji();
        return;
    }
    // "-1" is written for shown and "0" for hidden.
    notlar::DegerYaz(*s, QStringLiteral("D_GOSTER"), goster ? QStringLiteral("-1") : QStringLiteral("0"));
    notlar::DosyaYaz(y->text(), *s);
    g->setText(goster ? QStringLiteral("Evet") : QStringLiteral("Hayır"));
    // Every open note window whose file string matches the path exactly takes the new state.
    for (TMvNot1F* w : n_.NotPencereleri())
        if (w->Dosya() == y->text())
            w->setVisible(goster);
}
