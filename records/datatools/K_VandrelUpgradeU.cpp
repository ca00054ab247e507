/*
 * Runs the dialog that takes over a previous-generation database from its data folder. The folder
 * comes from an editable field, prefilled and optionally picked through a directory dialog.
 * "Upgrade" runs the archive's Devral on the trimmed path with the current database released and
 * the busy window shown. On an error the message appears and the window stays open; on success a
 * completion message appears and the dialog is accepted. "Kapat" and Esc reject.
 */
#include "records/datatools/K_VandrelUpgradeU.h"

#include "components/IslemU.h"
#include "components/MVFormHeader.h"
#include "data/Genel.h"
#include "platform/ui/SilentAbort.h"
#include "records/datatools/VeriAraclariU.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TK_VandrelUpgradeF* K_VandrelUpgradeF = nullptr;

TK_VandrelUpgradeF::TK_VandrelUpgradeF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("K_VandrelUpgradeF"));
    setWindowTitle(QStringLiteral("Vandrel Upgrade"));
    resize(520, 260);
    auto* duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 6);
    MVFormHeader1 = new TMVFormHeader(this, QStringLiteral("Vandrel Upgrade"));
    MVFormHeader1->setObjectName(QStringLiteral("MVFormHeader1"));
    duzen->addWidget(MVFormHeader1);

    auto* grup = new QGroupBox(QStringLiteral("Vandrel 1 Veritabanı Klasörü"), this);
    grup->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(grup);
    auto* satir = new QHBoxLayout;
    // A prefilled default the user can overwrite or replace through the picker.
    DirectoryEdit1 = new QLineEdit(QStringLiteral("C:\\Mordaven\\VANDREL1\\DATA"), grup);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    satir->addWidget(DirectoryEdit1, 1);
    DirectoryEdit1Buton = new QToolButton(grup);
    DirectoryEdit1Buton->setObjectName(QStringLiteral("DirectoryEdit1Buton"));
    DirectoryEdit1Buton->setText(QStringLiteral("..."));
    satir->addWidget(DirectoryEdit1Buton);
    g->addLayout(satir);
    auto* not1 = new QLabel(QStringLiteral("Vandrel 1 versiyonunun çalıştığı dizindeki Data klasörünü seçiniz."), grup);
    not1->setObjectName(QStringLiteral("Label1"));
    not1->setWordWrap(true);
    g->addWidget(not1);
    auto* not2 = new QLabel(QStringLiteral("Upgrade işleminden sonra personellerin şifrelerini yeniden giriniz."), grup);
    not2->setObjectName(QStringLiteral("Label2"));
    not2->setWordWrap(true);
    g->addWidget(not2);
    duzen->addWidget(grup, 1);

    auto* butonlar = new QHBoxLayout;
    butonlar->setContentsMargins(6, 0, 6, 0);
    butonlar->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Upgrade"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Kapat"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setShortcut(Qt::Key_Escape);
    butonlar->addWidget(Button1);
    butonlar->addWidget(Button2);
    duzen->addLayout(butonlar);

    connect(DirectoryEdit1Buton, &QToolButton::clicked, this, [this] {
        // The picker starts at the typed folder. Cancelling returns an empty string, which leaves
        // the field unchanged.
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Vandrel 1 Veritabanı Klasörü"),
                                                            DirectoryEdit1->text());
        if (!d.isEmpty())
            DirectoryEdit1->setText(d);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TK_VandrelUpgradeF::Button1Click() {
    SunucuYetkilisiKontrol(Button1);
    // The archive object is taken first, then the database is released, before the busy window
    // appears.
    TVeriArsivi a = VeriArsivi();
    VeritabaniniBirak();
    QString hata;
    IslemGoster();
    try {
        // Trimmed, so stray spaces around a typed path do not become part of the folder name.
        a.Devral(DirectoryEdit1->text().trimmed());
    } catch (const TVeriIslemiHatasi& e) {
        hata = e.Mesaj();
    } catch (const std::exception& e) {
        hata = QStringLiteral("Vandrel 1 veritabanı okunamadı.\r\n") + QString::fromUtf8(e.what());
    }
    // Hidden on both paths before any message, so the message is not covered by the busy window.
    IslemGizle();
    if (!hata.isEmpty()) {
        // The window stays open; the current database is as it was.
        MesajGoster(hata, 1);
        return;
    }
    MesajGoster(QStringLiteral("Upgrade işlemi tamamlandı."), 1);
    // Accept, rather than reject, tells the opener the takeover succeeded.
    accept();
}
