/*
 * Runs the dialog that converts every currency amount in the database to the new lira. The
 * currency names, the ratio (1/100) and the number of decimals (2) are shown but fixed. Only the
 * rounding choice is editable, and one explanation label is shown for the chosen option. The start
 * button asks twice, then locks the window and passes the rounding id and decimal count to
 * YtlCevir on Vandrel_DB, with a progress callback. After a successful run it sets the new
 * precision and reopens the settings and movement datasets. While the run lasts, reject does
 * nothing.
 */
#include "records/datatools/K_YTLCeviriU.h"

#include "components/MVFormHeader.h"
#include "components/MvWinButton.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "records/FormAciciU.h"
#include "platform/ui/SilentAbort.h"
#include "records/datatools/YtlCevrimU.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TK_YTLCeviriF* K_YTLCeviriF = nullptr;

namespace {

// Builds a titled box with one radio button per text, using ids equal to the indexes. It checks
// button Secili and disables the whole box when Sabit is true. Secili must be an index of
// Metinler, or button() returns no button to check.
QButtonGroup* secenekler(QWidget* Ust, QBoxLayout* Duzen, const char* Ad, const QString& Baslik,
                         const QStringList& Metinler, int Secili, bool Sabit) {
    auto* kutu = new QGroupBox(Baslik, Ust);
    kutu->setObjectName(QString::fromLatin1(Ad));
    auto* d = new QHBoxLayout(kutu);
    auto* grup = new QButtonGroup(kutu);
    grup->setObjectName(QString::fromLatin1(Ad));
    for (int i = 0; i < Metinler.size(); ++i) {
        auto* r = new QRadioButton(Metinler[i], kutu);
        grup->addButton(r, i);
        d->addWidget(r);
    }
    d->addStretch(1);
    grup->button(Secili)->setChecked(true);
    kutu->setEnabled(!Sabit);
    Duzen->addWidget(kutu);
    return grup;
}

} // namespace

TK_YTLCeviriF::TK_YTLCeviriF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_YTLCeviriF"));
    setWindowTitle(QStringLiteral("TL -> YTL Çevrimi"));
    resize(640, 520);
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 6);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("TL -> YTL Çevrimi"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);
    auto* icerik = new QVBoxLayout;
    icerik->setContentsMargins(8, 4, 8, 4);
    duzen->addLayout(icerik, 1);

    auto* para = new QGroupBox(QStringLiteral(" Para Birimi "), this);
    para->setObjectName(QStringLiteral("GroupBoxPara"));
    auto* f = new QFormLayout(para);
    // Read-only display of the new currency's names; nothing here is stored.
    const std::pair<const char*, QString> alanlar[] = {
        {"Para Birimi", QStringLiteral("Yeni Türk Lirası")}, {"Simgesi", QStringLiteral("YTL")},
        {"Küçük Birim", QStringLiteral("Yeni Kuruş")},       {"Küçük Birim Simgesi", QStringLiteral("YKr")}};
    for (const auto& [baslik, deger] : alanlar) {
        auto* e = new QLineEdit(deger, para);
        e->setReadOnly(true);
        f->addRow(QString::fromUtf8(baslik), e);
    }
    icerik->addWidget(para);
    RadioORAN = secenekler(this, icerik, "RadioORAN", QStringLiteral("Oran"),
                           {QStringLiteral("1/10"), QStringLiteral("1/100"), QStringLiteral("1/1000"),
                            QStringLiteral("1/10000")},
                           1, true);
    // Ids 0–5 match the decimal counts ("Yok" is 0), so checkedId() is the digit count itself;
    // here it is fixed at 2.
    RadioBASAMAK = secenekler(this, icerik, "RadioBASAMAK", QStringLiteral(" Virgülden Sonraki Basamak Sayısı "),
                              {QStringLiteral("Yok"), QStringLiteral("1 Basamak"), QStringLiteral("2 Basamak"),
                               QStringLiteral("3 Basamak"), QStringLiteral("4 Basamak"), QStringLiteral("5 Basamak")},
                              2, true);
    // The only editable choice. Its id (0 automatic, 1 down, 2 up) goes straight to YtlCevir.
    RadioYUVARLA = secenekler(this, icerik, "RadioYUVARLA",
                              QStringLiteral(" 10.000 TL nin altındaki tutarları yuvarlama "),
                              {QStringLiteral("Otomatik Yuvarla"), QStringLiteral("Aşağı Yuvarla"),
                               QStringLiteral("Yukarı Yuvarla")},
                              0, false);
    const QString aciklamalar[3] = {
        QStringLiteral("Otomatik Yuvarlama : 5.000 TL nin altındaki tutarları sıfırlar, 5.000 TL nin üstündeki "
                       "tutarları 1 Kuruş olarak yuvarlar."),
        QStringLiteral("Aşağı Yuvarlama : 10.000 TL nin altındaki tutarları sıfırlar."),
        QStringLiteral("Aşağı Yuvarlama : 10.000 TL nin altındaki tutarları 1 Kuruş olarak yuvarlar.")};
    // Label i belongs to rounding id i; RadioYUVARLAClick shows only the matching one.
    for (int i = 0; i < 3; ++i) {
        LabelYuvarla[i] = new QLabel(aciklamalar[i], this);
        LabelYuvarla[i]->setObjectName(QStringLiteral("LabelYuvarla%1").arg(i));
        LabelYuvarla[i]->setWordWrap(true);
        icerik->addWidget(LabelYuvarla[i]);
    }
    // idClicked fires only on user clicks, so the constructor sets the first state itself at its
    // end.
    connect(RadioYUVARLA, &QButtonGroup::idClicked, this, [this] { RadioYUVARLAClick(); });

    LabelDurum = new QLabel(this);
    LabelDurum->setObjectName(QStringLiteral("LabelDurum"));
    icerik->addWidget(LabelDurum);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    icerik->addWidget(ProgressBar1);
    icerik->addStretch(1);

    auto* butonlar = new QHBoxLayout;
    butonlar->setContentsMargins(8, 0, 8, 0);
    butonlar->addStretch(1);
    MvWinButton1 = new TMvWinButton(this);
    MvWinButton1->setObjectName(QStringLiteral("MvWinButton1"));
    MvWinButton1->SetCaption(QStringLiteral("Çevirim İşlemine Başla"));
    MvWinButton1->setMinimumSize(200, 36);
    MvWinButton1->OnClick = [this](TMvWinButton*) { ui::runGuarded([this] { MvWinButton1Click(); }); };
    butonlar->addWidget(MvWinButton1);
    duzen->addLayout(butonlar);

    Kapat = new QAction(QStringLiteral("Kapat"), this);
    Kapat->setObjectName(QStringLiteral("Kapat"));
    Kapat->setShortcut(Qt::Key_Escape);
    addAction(Kapat);
    connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(); });
    RadioYUVARLAClick();
}

void TK_YTLCeviriF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gosterildi_)
        return;
    gosterildi_ = true;
    ui::runGuarded([this] { FormShow(); });
}

void TK_YTLCeviriF::FormShow() {
    if (FormAcici)
        FormAcici->FormAyar(this, nullptr, FormAcici->MenuResmi(QStringLiteral("LYTLevrimi1")));
    MvWinButton1->setFocus();
}

void TK_YTLCeviriF::RadioYUVARLAClick() {
    for (int i = 0; i < 3; ++i)
        LabelYuvarla[i]->setVisible(RadioYUVARLA->checkedId() == i);
}

void TK_YTLCeviriF::MvWinButton1Click() {
    if (EvetHayirSor(QStringLiteral("Dikkat : Bu işlem tüm TL para tutarlarını çevirme işlemi yapacaktır.\r\n"
                                    "Bu işleme başlamadan önce eski veritabanınızı yedeklemeniz tavsiye edilir.\r\n"
                                    "Daha sonra kontrol amacı ile yedeklediğiniz veritabanını kullanabilirsiniz.\r\n"
                                    "Devam etmek istiyor musunuz?")) != IDYES)
        return;
    if (EvetHayirSor(QStringLiteral("Dikkat :\r\nBu işlem daha önce yapılmış ise hesaplarınızda sorun olacaktır.\r\n"
                                    "Devam etmek istiyor musunuz?")) != IDYES)
        return;
    TD_Genel& v = *D_Genel;
    // calisiyor_ makes reject ignore Esc and window close. The disabled dialog and Kapat action
    // block every other input while the conversion runs.
    calisiyor_ = true;
    setEnabled(false);
    Kapat->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    LabelDurum->setText(QStringLiteral("Hareketler Çevriliyor..."));
    // Restores the window on every exit: the error return, the normal end, or an exception from
    // the steps after the conversion.
    const auto bitti = qScopeGuard([this] {
        calisiyor_ = false;
        setEnabled(true);
        Kapat->setEnabled(true);
        ProgressBar1->hide();
        LabelDurum->clear();
    });
    // Read once, so YtlCevir and HassasiyetAyarla use the same digit count.
    const int basamak = RadioBASAMAK->checkedId();
    try {
        YtlCevir(v.Vandrel_DB, RadioYUVARLA->checkedId(), basamak, [this](qint64 Yapilan, qint64 Toplam) {
            // Updates only when Yapilan is a multiple of 200 or equals Toplam. For Toplam 450, the
            // bar moves at 200, at 400 and at 450.
            if (Yapilan % 200 != 0 && Yapilan != Toplam)
                return;
            // QProgressBar takes int, so the 64-bit counts are clamped to INT_MAX.
            ProgressBar1->setMaximum(int(std::min<qint64>(Toplam, INT_MAX)));
            ProgressBar1->setValue(int(std::min<qint64>(Yapilan, INT_MAX)));
            // Repaints the bar and label without handing mouse or key input to the window during
            // the run.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        MesajKutusu(QStringLiteral("Çevrim yapılamadı; hiçbir tutar değiştirilmedi.\r\n") + QString::fromUtf8(e.what()),
                    QStringLiteral("Dikkat"), MB_OK | MB_ICONWARNING);
        return;
    }
    // The new precision is applied only after a conversion that did not throw.
    HassasiyetAyarla(basamak);
    // Only datasets that are open and not being edited are reopened to show converted values; an
    // edit in progress is not thrown away.
    for (db::DataSetBase* d : {static_cast<db::DataSetBase*>(&v.Ayar_Ds), static_cast<db::DataSetBase*>(&v.Hareket_Ds)})
        if (d->active() && !d->editing())
            YenidenAc(*d);
    BilgiMesaji(QStringLiteral("Çevrim işlemi tamamlandı..."));
}

void TK_YTLCeviriF::KapatExecute() { reject(); }

void TK_YTLCeviriF::reject() {
    // While the conversion runs, every reject path (Esc, Kapat, window close) is ignored.
    if (calisiyor_)
        return;
    QDialog::reject();
}
