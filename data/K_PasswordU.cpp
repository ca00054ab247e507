/*
 * Builds the modal login dialog as a two-page stack: page 0 takes the user name, password and
 * "remember" switch, page 1 the host, port and server switch, and a button on each page flips to
 * the other. Doldur loads the fields from a TKPasswordVarsayilan and Ayarlar reads them back,
 * combo items included. "Tamam" (clicked, Enter in the password or port field, or the
 * automatic-login timer) calls the owner's TamamBasildi, and closing with any result other than
 * Accepted calls its IptalEdildi. An event filter on the three edits reshapes the characters typed
 * into the user name and routes Enter.
 */
#include "data/K_PasswordU.h"

#include "data/MvKPassWordU.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

TK_PasswordF::TK_PasswordF(TMvKPassword& Sahip, QWidget* parent) : QDialog(parent), sahip_(Sahip) {
    setObjectName("K_PasswordF");
    setWindowTitle(QStringLiteral("Kullanıcı Girişi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setModal(true);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");

    // page "Kullanıcı Bilgileri"
    auto* sayfa1 = new QWidget;
    sayfa1->setObjectName(QStringLiteral("Kullanıcı Bilgileri"));
    auto* g1 = new QGridLayout(sayfa1);
    BaslikLabel = new QLabel;
    BaslikLabel->setObjectName("BaslikLabel");
    QFont f = BaslikLabel->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    BaslikLabel->setFont(f);
    EditUser = new QLineEdit;
    EditUser->setObjectName("EditUser");
    // The event filter checks this limit itself before inserting a replaced letter, counting the
    // selection that the insert overwrites.
    EditUser->setMaxLength(16);
    EditPass = new QLineEdit;
    EditPass->setObjectName("EditPass");
    EditPass->setMaxLength(16);
    EditPass->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style draws.
    EditPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    CheckBoxSHatirla = new QCheckBox(QStringLiteral("Şifremi Hatırla"));
    CheckBoxSHatirla->setObjectName("CheckBoxSHatirla");
    MvSpeedButton1 = new QPushButton(QStringLiteral("Sunucu Ayarları"));
    MvSpeedButton1->setObjectName("MvSpeedButton1");
    MvSpeedButton1->setAutoDefault(false);
    // Shows the default login, SYSDBA with the server's default password as TMvKPassword gives it.
    auto* ipucu = new QLabel(QStringLiteral("Varsayılan;\nKullanıcı Adı : SYSDBA\nParola : ") +
                             TMvKPassword::SunucuVarsayilanSifresi());
    ipucu->setObjectName("LabelVarsayilan");
    g1->addWidget(BaslikLabel, 0, 0, 1, 2);
    g1->addWidget(new QLabel(QStringLiteral("Kullanıcı Adı")), 1, 0);
    g1->addWidget(EditUser, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("Parola")), 2, 0);
    g1->addWidget(EditPass, 2, 1);
    g1->addWidget(CheckBoxSHatirla, 3, 1);
    g1->addWidget(MvSpeedButton1, 4, 1);
    g1->addWidget(ipucu, 5, 0, 1, 2);

    // page "Server Bilgileri"
    auto* sayfa2 = new QWidget;
    sayfa2->setObjectName(QStringLiteral("Server Bilgileri"));
    auto* g2 = new QGridLayout(sayfa2);
    auto* baslik2 = new QLabel(QStringLiteral("Server\nBağlantı Ayarları"));
    baslik2->setFont(f);
    ComboHost = new QComboBox;
    ComboHost->setObjectName("ComboHost");
    ComboHost->setEditable(true);
    // Enter does not add the typed text to the list: "Tamam" adds the
    // trimmed host, and only on a client.
    ComboHost->setInsertPolicy(QComboBox::NoInsert);
    EditPort = new QLineEdit;
    EditPort->setObjectName("EditPort");
    CheckBoxServer = new QCheckBox(QStringLiteral("Program Server Olarak Çalışacak"));
    CheckBoxServer->setObjectName("CheckBoxServer");
    MvSpeedButton2 = new QPushButton(QStringLiteral("Kullanıcı Ayarları"));
    MvSpeedButton2->setObjectName("MvSpeedButton2");
    MvSpeedButton2->setAutoDefault(false);
    g2->addWidget(baslik2, 0, 0, 1, 2);
    g2->addWidget(new QLabel(QStringLiteral("Başka bir bilgisayara bağlanmayacaksanız boş bırakınız.")), 1, 0, 1, 2);
    g2->addWidget(new QLabel(QStringLiteral("Ana Makine İsmi ")), 2, 0);
    g2->addWidget(ComboHost, 2, 1);
    g2->addWidget(new QLabel(QStringLiteral("Server Portu ")), 3, 0);
    g2->addWidget(EditPort, 3, 1);
    g2->addWidget(CheckBoxServer, 4, 1);
    g2->addWidget(MvSpeedButton2, 5, 1);

    Notebook1->addWidget(sayfa1);
    Notebook1->addWidget(sayfa2);

    // Every button has autoDefault off, so none takes Enter on its own; in the password and port
    // fields Enter reaches Tamam through eventFilter, and in the user field it moves the focus.
    IQGrap1 = new QPushButton(QStringLiteral("Tamam"));
    IQGrap1->setObjectName("IQGrap1");
    IQGrap1->setAutoDefault(false);
    MvSpeedButton4 = new QPushButton(QStringLiteral("Vazgeç"));
    MvSpeedButton4->setObjectName("MvSpeedButton4");
    MvSpeedButton4->setAutoDefault(false);
    auto* alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(IQGrap1);
    alt->addWidget(MvSpeedButton4);

    auto* ana = new QVBoxLayout(this);
    ana->addWidget(Notebook1);
    ana->addLayout(alt);
    // The dialog takes the layout's size hint and cannot be resized, matching the fixed-size
    // window hint above.
    ana->setSizeConstraint(QLayout::SetFixedSize);

    // Escape rejects the dialog, so done() also reports it to the owner as a cancel.
    auto* kapat = new QAction(this);
    kapat->setObjectName("Kapat");
    kapat->setShortcut(Qt::Key_Escape);
    addAction(kapat);
    connect(kapat, &QAction::triggered, this, &QDialog::reject);

    // Automatic login: 500 ms after the first showing, Tamam is clicked when the trimmed user name
    // and password are both filled and "Şifremi Hatırla" is ticked. The handler stops the timer
    // before anything else, so it fires once even though it repeats.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    Timer1->setSingleShot(false);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        if (!EditUser->text().trimmed().isEmpty() && !EditPass->text().trimmed().isEmpty() &&
            CheckBoxSHatirla->isChecked())
            IQGrap1->click();
    });

    connect(MvSpeedButton1, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(1); });
    connect(MvSpeedButton2, &QPushButton::clicked, this, [this] { Notebook1->setCurrentIndex(0); });
    // Tamam only calls the owner's TamamBasildi; the dialog does not accept itself here.
    connect(IQGrap1, &QPushButton::clicked, this, [this] { sahip_.TamamBasildi(); });
    connect(MvSpeedButton4, &QPushButton::clicked, this, &QDialog::reject);

    EditUser->installEventFilter(this);
    EditPass->installEventFilter(this);
    EditPort->installEventFilter(this);
}

// The combo is cleared before the list is added, so a second call does not double the items; the
// edit text is set after them, so ServerIp shows even when the list does not hold it. CRLF in the
// title is turned into LF for the label.
void TK_PasswordF::Doldur(const TKPasswordVarsayilan& a, const QString& Baslik) {
    EditUser->setText(a.KullaniciAdi);
    EditPass->setText(a.KullaniciSifresi);
    ComboHost->clear();
    ComboHost->addItems(a.ServerIpListesi);
    ComboHost->setEditText(a.ServerIp);
    EditPort->setText(a.ServerPort);
    CheckBoxSHatirla->setChecked(a.SifremiHatirla);
    CheckBoxServer->setChecked(a.ServerCalisma);
    BaslikLabel->setText(QString(Baslik).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// ServerIp is the combo's edit text, while the list holds only its items; with NoInsert a typed
// host is not among them unless something added it.
TKPasswordVarsayilan TK_PasswordF::Ayarlar() const {
    TKPasswordVarsayilan a;
    a.KullaniciAdi = EditUser->text();
    a.KullaniciSifresi = EditPass->text();
    a.SifremiHatirla = CheckBoxSHatirla->isChecked();
    a.ServerCalisma = CheckBoxServer->isChecked();
    a.ServerIp = ComboHost->currentText();
    a.ServerPort = EditPort->text();
    for (int i = 0; i < ComboHost->count(); ++i)
        a.ServerIpListesi << ComboHost->itemText(i);
    return a;
}

// Each showing starts on the user page. The timer starts only while the owner has not logged in
// and only once per dialog. The focus goes to the password when a user name is filled in and the
// password is empty, else to the user name.
void TK_PasswordF::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Notebook1->setCurrentIndex(0);
    if (!sahip_.GirisYapildi && !zamanlayiciBasladi_) {
        zamanlayiciBasladi_ = true;
        Timer1->start();
    }
    if (!EditUser->text().isEmpty() && EditPass->text().isEmpty())
        EditPass->setFocus();
    else
        EditUser->setFocus();
}

// Examples: 'ş' gives "S", 'ı' and 'İ' give "I", 'a' gives "A" (0x61 - 32 = 0x41), an apostrophe
// gives an empty string, and '5' or 'A' come back unchanged, as does any other character.
QString TK_PasswordF::KullaniciHarfi(QChar c) {
    switch (c.unicode()) {
    case u'Ç': case u'ç': return QStringLiteral("C");
    case u'Ğ': case u'ğ': return QStringLiteral("G");
    case u'Ö': case u'ö': return QStringLiteral("O");
    case u'Ü': case u'ü': return QStringLiteral("U");
    case u'İ': case u'ı': return QStringLiteral("I");
    case u'Ş': case u'ş': return QStringLiteral("S");
    case u'\'': return QString();
    default: break;
    }
    if (c >= QChar('a') && c <= QChar('z'))
        return QString(QChar(c.unicode() - 32));
    return QString(c);
}

// In the user field a single printable key without Ctrl or Alt is passed through KullaniciHarfi;
// when the result differs, the key is swallowed and the result inserted, but only when it is not
// empty and there is room. Example: "ABC" with nothing selected is 3 < 16, so typing 'ç' adds "C".
// A key whose result is unchanged goes on to the edit as usual. In the password and port fields a
// space is swallowed, so neither can hold a typed space.
bool TK_PasswordF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == EditUser) {
        if (enter) {
            EditPass->setFocus();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QString m = KullaniciHarfi(t[0]);
            if (m != t) {
                if (!m.isEmpty() && EditUser->text().size() - EditUser->selectedText().size() < EditUser->maxLength())
                    EditUser->insert(m);
                return true;
            }
        }
    } else if (o == EditPass || o == EditPort) {
        if (enter) {
            IQGrap1->click();
            return true;
        }
        if (k->text() == QLatin1String(" "))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// The timer is stopped so a pending automatic login cannot click Tamam after the dialog has
// closed; the owner hears of every non-accepted close (Vazgeç, Escape, the close button) after the
// base class has closed the dialog.
void TK_PasswordF::done(int r) {
    Timer1->stop();
    QDialog::done(r);
    if (r != QDialog::Accepted)
        sahip_.IptalEdildi();
}
