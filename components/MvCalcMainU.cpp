/*
 * THesapMakinesi keeps the calculator's state as text: the entry giris_, the left operand
 * akumulator_, the pending operator islem_, and a mode saying whether the next digit starts a new
 * number or an error is shown. Tus takes one key at a time, and operator keys settle the pending
 * operation through islemTusu, add a tape line to serit_ and report the result to OnIslemSonrasi.
 * TMvCalcMainF is a frameless window whose buttons and keyboard route keys into Hesap, then call
 * Yenile to redraw. Closing may ask for confirmation on an in-window panel, waiting in a local
 * event loop.
 */
#include "components/MvCalcMainU.h"

#include "platform/text/FormatFloat.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// ---------------------------------------------------------------------------
// The arithmetic

void THesapMakinesi::Sifirla() {
    // Memory is left alone; only the entry, operand, pending operator, mode and tape are reset.
    giris_ = QStringLiteral("0");
    akumulator_ = QStringLiteral("0");
    islem_ = QChar();
    mod_ = Giriliyor;
    serit_.clear();
}

// Reads entry text, whose decimal mark is the comma: "12," gives 12, "-" or empty gives 0, and
// "3,25" gives 3.25. Any text containing a dot is refused.
std::optional<double> THesapMakinesi::Deger(const QString& Giris) {
    QString t = Giris.trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return 0.0;
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    if (t.isEmpty() || t == QLatin1String("-"))
        return 0.0;
    if (t.contains(QLatin1Char('.')))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Infinite or NaN results count as failures, so an overflowing text is refused rather than
    // read as inf.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Fits a value into kEnUzun characters: the floatToStr text when it is short enough, then that
// text with decimals cut off, then a mantissa and exponent with fewer and fewer digits. It returns
// nothing when even one digit does not fit.
std::optional<QString> THesapMakinesi::SonucMetni(double Deger) {
    if (!std::isfinite(Deger))
        return std::nullopt;
    QString t = text::floatToStr(Deger);
    if (t.size() <= kEnUzun)
        return t;
    const int e = t.indexOf(QLatin1Char('E'));
    if (e < 0) {
        // Only decimals may go: the integer part gives the magnitude.
        const int virgul = t.indexOf(QLatin1Char(','));
        // Cutting is allowed only when the comma lies within the limit. Trailing zeros and a bare
        // comma are then dropped, so a cut "3,1400" reads "3,14".
        if (virgul >= 0 && virgul <= kEnUzun) {
            t.truncate(kEnUzun);
            while (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char(',')))
                t.chop(1);
            if (t.endsWith(QLatin1Char(',')))
                t.chop(1);
            return t;
        }
    }
    // Mantissa and exponent, with as many digits as the display holds.
    for (int basamak = 14; basamak >= 1; --basamak) {
        // Precision basamak-1 gives basamak significant digits. For example, 123456 with 3 gives
        // "1.23E+05". toInt reads "+05" as 5, so the result is "1,23E5".
        QString s = QString::number(Deger, 'E', basamak - 1);   // "-1.2345E+20"
        const int ep = s.indexOf(QLatin1Char('E'));
        QString mantis = s.left(ep);
        int us = s.mid(ep + 1).toInt();
        if (mantis.contains(QLatin1Char('.'))) {
            while (mantis.endsWith(QLatin1Char('0')))
                mantis.chop(1);
            if (mantis.endsWith(QLatin1Char('.')))
                mantis.chop(1);
        }
        mantis.replace(QLatin1Char('.'), QLatin1Char(','));
        const QString sonuc = mantis + QLatin1Char('E') + QString::number(us);
        if (sonuc.size() <= kEnUzun)
            return sonuc;
    }
    return std::nullopt;
}

// Puts a dot before every third digit of the integer part and keeps the sign, the comma decimals
// and the exponent as they are. For example, "-1234567,5" becomes "-1.234.567,5".
QString THesapMakinesi::EkranMetni(const QString& Giris) {
    if (Giris.trimmed() == QLatin1String("0"))
        return Giris;
    QString isaret;
    QString govde = Giris;
    if (govde.startsWith(QLatin1Char('-'))) {
        isaret = QStringLiteral("-");
        govde.remove(0, 1);
    }
    QString us;
    const int e = govde.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        us = govde.mid(e);
        govde.truncate(e);
    }
    QString kesir;
    const int v = govde.indexOf(QLatin1Char(','));
    if (v >= 0) {
        kesir = govde.mid(v);
        govde.truncate(v);
    }
    QString gruplu;
    for (int i = 0; i < govde.size(); ++i) {
        if (i > 0 && (govde.size() - i) % 3 == 0)
            gruplu += QLatin1Char('.');
        gruplu += govde[i];
    }
    return isaret + gruplu + kesir + us;
}

// Every growth of the entry goes through here, so digits beyond kEnUzun are dropped without
// notice.
void THesapMakinesi::girisAyarla(const QString& Metin) { giris_ = Metin.left(kEnUzun); }

void THesapMakinesi::hata() {
    mod_ = Hata;
    giris_ = QStringLiteral("Hata");
}

// After an operator, the next digit starts a new number. A lone "0" is cleared so the digit
// replaces it instead of leaving a leading zero.
void THesapMakinesi::rakamOncesi() {
    if (mod_ == IslemBasildi) {
        mod_ = Giriliyor;
        giris_ = QStringLiteral("0");
    }
    if (giris_ == QLatin1String("0"))
        giris_.clear();
}

void THesapMakinesi::Tuslar(const QString& Tuslar) {
    for (QChar c : Tuslar)
        Tus(c);
}

bool THesapMakinesi::Tus(QChar T) {
    const char16_t c = T.unicode();
    // Escape resets when there is something to clear or an error is shown. On a plain "0" it
    // returns false, which the window reads as a request to close.
    if (c == u'\x1b') {
        if (giris_ != QLatin1String("0") || mod_ == Hata) {
            Sifirla();
            return true;
        }
        return false;
    }
    // While an error is shown, every key except Escape is swallowed but still reported as handled.
    if (mod_ == Hata)
        return true;
    if (c >= u'0' && c <= u'9') {
        rakamOncesi();
        girisAyarla(giris_ + T);
    } else if (c == u',') {
        rakamOncesi();
        if (giris_.isEmpty())
            giris_ = QStringLiteral("0");
        if (!giris_.contains(QLatin1Char(',')))
            girisAyarla(giris_ + T);
    } else if (c == u'\b') {
        if (mod_ == IslemBasildi) {
            mod_ = Giriliyor;
            giris_ = QStringLiteral("0");
        }
        if (giris_.size() <= 1)
            giris_ = QStringLiteral("0");
        else
            giris_.chop(1);
    } else if (c == u'@') {
        const std::optional<double> d = Deger(giris_);
        // A negative or unreadable entry sets the error state instead of producing NaN.
        if (!d || *d < 0) {
            hata();
            return true;
        }
        const std::optional<QString> s = SonucMetni(std::sqrt(*d));
        if (!s) {
            hata();
            return true;
        }
        giris_ = *s;
    } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' || c == u'\r') {
        islemTusu(T);
    }
    return true;
}

void THesapMakinesi::islemTusu(QChar T) {
    // Only the first operator after typing computes anything. An operator pressed straight after
    // another only replaces islem_ at the end.
    if (mod_ == Giriliyor) {
        mod_ = IslemBasildi;
        const std::optional<double> sag0 = Deger(giris_);
        const std::optional<double> sol = Deger(akumulator_);
        if (!sag0 || !sol) {
            hata();
            return;
        }
        double sag = *sag0;
        const char16_t bekleyen = islem_.unicode();
        // With a pending * or /, % turns the entry into hundredths. With a pending + or -, it
        // takes that percent of the left operand: 200 + 10 % gives 20 and then 220.
        if (T == QLatin1Char('%')) {
            if (bekleyen == u'*' || bekleyen == u'/')
                sag = sag / 100;
            else if (bekleyen == u'+' || bekleyen == u'-')
                sag = sag * *sol / 100;
            if (bekleyen == u'*' || bekleyen == u'/' || bekleyen == u'+' || bekleyen == u'-') {
                const std::optional<QString> s = SonucMetni(sag);
                if (!s) {
                    hata();
                    return;
                }
                giris_ = *s;
                // sag is re-read from the fitted text, so the tape and the arithmetic use the same
                // rounded value.
                sag = *Deger(giris_);
            }
        }
        // With no arithmetic operator pending (the first number, or after = or %), the entry just
        // becomes the left operand.
        if (bekleyen == u'+' || bekleyen == u'-' || bekleyen == u'*' || bekleyen == u'/') {
            if (bekleyen == u'/' && sag == 0) {
                hata();
                return;
            }
            const double sonuc = bekleyen == u'+'   ? *sol + sag
                                 : bekleyen == u'-' ? *sol - sag
                                 : bekleyen == u'*' ? *sol * sag
                                                    : *sol / sag;
            const std::optional<QString> s = SonucMetni(sonuc);
            if (!s) {
                hata();
                return;
            }
            // Each settled operation adds a tape line such as "1.200 + 30 = 1.230", with every
            // number grouped by EkranMetni.
            serit_ << EkranMetni(akumulator_) + QLatin1Char(' ') + islem_ + QLatin1Char(' ') + EkranMetni(giris_) +
                          QStringLiteral(" = ") + EkranMetni(*s);
            giris_ = *s;
        }
    }
    // The entry always becomes the left operand, so 2 + 3 * settles 5 before the multiplication.
    akumulator_ = giris_;
    islem_ = T;
    if (OnIslemSonrasi)
        OnIslemSonrasi(giris_);
}

// Clears only the entry; unlike Sifirla, it keeps the pending operator and the left operand.
void THesapMakinesi::Sil() {
    if (mod_ != Hata)
        giris_ = QStringLiteral("0");
}

// Memory keys do nothing during an error or on an unreadable entry. hafizaKullanildi_ drives the
// window's "Memory" label.
void THesapMakinesi::HafizayaEkle() {
    if (const std::optional<double> d = Deger(giris_); d && mod_ != Hata) {
        hafiza_ += *d;
        hafizaKullanildi_ = true;
    }
}

void THesapMakinesi::HafizadanCikar() {
    if (const std::optional<double> d = Deger(giris_); d && mod_ != Hata) {
        hafiza_ -= *d;
        hafizaKullanildi_ = true;
    }
}

// The recalled value enters typing mode, so further digits append to it. A value SonucMetni cannot
// fit leaves the entry unchanged.
void THesapMakinesi::HafizayiGoster() {
    if (mod_ == Hata)
        return;
    if (const std::optional<QString> s = SonucMetni(hafiza_))
        giris_ = *s;
    mod_ = Giriliyor;
}

void THesapMakinesi::HafizayiSifirla() {
    hafiza_ = 0;
    hafizaKullanildi_ = false;
}

// ---------------------------------------------------------------------------
// The window

namespace {

struct TusTanimi {
    const char* ad;
    const char* metin;
    const char* ipucu;
    QChar tus;
    int satir, sutun;
};

// D, G, P, M, A, C and Z here are codes that the click handler maps to memory, reset, clear and
// double-zero actions; every other code goes to Tus.
const TusTanimi kTuslar[] = {
    {"ButonMC", "MC", "Hafızayı Sıfırla (Ctrl+D)", QChar(u'D'), 0, 0},
    {"ButonMR", "MR", "Hafızayı Göster (Ctrl+G)", QChar(u'G'), 0, 1},
    {"ButonMArti", "M+", "Hafızaya Ekle (Ctrl +)", QChar(u'P'), 0, 2},
    {"ButonMEksi", "M-", "Hafızadan Çıkar (Ctrl-)", QChar(u'M'), 0, 3},
    {"ButonKapat", "Esc", "Kapat (Esc)", QChar(u'\x1b'), 0, 4},
    {"ButonHepsi", "AC", "Hepsini sıfırla (Shift+Delete)", QChar(u'A'), 1, 0},
    {"ButonSil", "C", "Sil (Delete)", QChar(u'C'), 1, 1},
    {"ButonGeri", "←", "Geri Tuşu (BackSpace)", QChar(u'\b'), 1, 2},
    {"ButonYuzde", "%", "Yüzde (%)", QChar(u'%'), 1, 3},
    {"ButonKarekok", "√", "Karekökü (AltGr+@)", QChar(u'@'), 1, 4},
    {"Buton7", "7", "7", QChar(u'7'), 2, 0},
    {"Buton8", "8", "8", QChar(u'8'), 2, 1},
    {"Buton9", "9", "9", QChar(u'9'), 2, 2},
    {"ButonBolu", "/", "Bölü (/)", QChar(u'/'), 2, 3},
    {"ButonCarpi", "*", "Carpı (*)", QChar(u'*'), 2, 4},
    {"Buton4", "4", "4", QChar(u'4'), 3, 0},
    {"Buton5", "5", "5", QChar(u'5'), 3, 1},
    {"Buton6", "6", "6", QChar(u'6'), 3, 2},
    {"ButonEksi", "-", "Eksi (-)", QChar(u'-'), 3, 3},
    {"ButonArti", "+", "Artı (+)", QChar(u'+'), 3, 4},
    {"Buton1", "1", "1", QChar(u'1'), 4, 0},
    {"Buton2", "2", "2", QChar(u'2'), 4, 1},
    {"Buton3", "3", "3", QChar(u'3'), 4, 2},
    {"ButonToplam", "=", "Toplam (Enter)", QChar(u'\r'), 4, 3},
    {"Buton0", "0", "0", QChar(u'0'), 5, 0},
    {"Buton00", "00", "Cift Sıfır (Ctrl+0)", QChar(u'Z'), 5, 1},
    {"ButonVirgul", ",", ",", QChar(u','), 5, 2},
};

bool dijitalYaziVar() { return QFontDatabase::families().contains(QStringLiteral("Digital Readout")); }

} // namespace

TMvCalcMainF::TMvCalcMainF(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MvCalcMainF"));
    setWindowTitle(QStringLiteral("Mordaven Hesap Makinesi"));
    // The translucent, frameless window lets paintEvent draw its rounded body; mouse press and
    // move provide dragging.
    setAttribute(Qt::WA_TranslucentBackground);
    // The buttons and the tape take no focus, so typing reaches this window's keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(14, 10, 14, 14);
    ana->setSpacing(6);
    auto kirmizi = [](QLabel* l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(p);
    };
    auto* ust = new QHBoxLayout;
    LabelCAP = new QLabel;
    LabelCAP->setObjectName(QStringLiteral("LabelCAP"));
    QFont kf = LabelCAP->font();
    kf.setBold(true);
    LabelCAP->setFont(kf);
    kirmizi(LabelCAP);
    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    kirmizi(Label1);
    ust->addWidget(LabelCAP, 1);
    ust->addWidget(Label1);
    ana->addLayout(ust);

    LabelTEXT = new QLabel(QStringLiteral("0"));
    LabelTEXT->setObjectName(QStringLiteral("LabelTEXT"));
    LabelTEXT->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelTEXT->setFrameShape(QFrame::Panel);
    LabelTEXT->setFrameShadow(QFrame::Sunken);
    LabelTEXT->setAutoFillBackground(true);
    {
        QPalette p = LabelTEXT->palette();
        p.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xD8));
        p.setColor(QPalette::WindowText, Qt::black);
        LabelTEXT->setPalette(p);
    }
    QFont ef = dijitalYaziVar() ? QFont(QStringLiteral("Digital Readout"), 22) : QFont(QStringLiteral("Arial"), 19);
    LabelTEXT->setFont(ef);
    // Adds 12 pixels to the font's line height to make room for the sunken frame.
    LabelTEXT->setMinimumHeight(QFontMetrics(ef).height() + 12);
    ana->addWidget(LabelTEXT);

    auto* orta = new QHBoxLayout;
    auto* izgara = new QGridLayout;
    izgara->setSpacing(4);
    for (const TusTanimi& t : kTuslar) {
        auto* b = new QPushButton(QString::fromUtf8(t.metin));
        b->setObjectName(QString::fromLatin1(t.ad));
        b->setProperty("Hint", QString::fromUtf8(t.ipucu));
        b->setToolTip(QString::fromUtf8(t.ipucu));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(44, 34);
        // The window filters each button's hover events to show its Hint in LabelHINT.
        b->installEventFilter(this);
        const QChar tus = t.tus;
        connect(b, &QPushButton::clicked, this, [this, tus] {
            switch (tus.unicode()) {
            case u'D': Hesap.HafizayiSifirla(); break;
            case u'G': Hesap.HafizayiGoster(); break;
            case u'P': Hesap.HafizayaEkle(); break;
            case u'M': Hesap.HafizadanCikar(); break;
            case u'A': Hesap.Sifirla(); break;
            case u'C': Hesap.Sil(); break;
            case u'Z': Hesap.Tuslar(QStringLiteral("00")); break;
            // tus_ redraws by itself and may close the window on Escape, hence the early return.
            default: tus_(tus); return;
            }
            Yenile();
        });
        izgara->addWidget(b, t.satir, t.sutun, 1, t.tus == QChar(u'\r') ? 1 : 1);
    }
    orta->addLayout(izgara);
    MemoISLEM = new QPlainTextEdit;
    MemoISLEM->setObjectName(QStringLiteral("MemoISLEM"));
    MemoISLEM->setReadOnly(true);
    MemoISLEM->setFocusPolicy(Qt::NoFocus);
    MemoISLEM->setMinimumWidth(170);
    orta->addWidget(MemoISLEM, 1);
    ana->addLayout(orta);

    LabelHINT = new QLabel;
    LabelHINT->setObjectName(QStringLiteral("LabelHINT"));
    kirmizi(LabelHINT);
    ana->addWidget(LabelHINT);

    // The confirmation is a child frame laid over the window, not a dialog; Kapat sizes, places
    // and shows it.
    PanelKAPAT = new QFrame(this);
    PanelKAPAT->setObjectName(QStringLiteral("PanelKAPAT"));
    PanelKAPAT->setFrameShape(QFrame::Box);
    PanelKAPAT->setAutoFillBackground(true);
    auto* pk = new QVBoxLayout(PanelKAPAT);
    auto* soruBaslik = new QLabel(QStringLiteral("Soru"));
    soruBaslik->setFont(kf);
    pk->addWidget(soruBaslik);
    pk->addWidget(new QLabel(QStringLiteral("Hesap Makinesini kapatmak istediginizden eminmisiniz ?")));
    auto* pkb = new QHBoxLayout;
    ButonTamam = new QPushButton(QStringLiteral("Tamam"));
    ButonTamam->setObjectName(QStringLiteral("ButonTamam"));
    ButonIptal = new QPushButton(QStringLiteral("Iptal"));
    ButonIptal->setObjectName(QStringLiteral("ButonIptal"));
    pkb->addStretch(1);
    pkb->addWidget(ButonTamam);
    pkb->addWidget(ButonIptal);
    pk->addLayout(pkb);
    PanelKAPAT->hide();
    // The answers only set soruCevabi_, which the wait loop in Kapat polls: 1 confirms, 0 cancels
    // and -1 keeps waiting.
    connect(ButonTamam, &QPushButton::clicked, this, [this] { soruCevabi_ = 1; });
    connect(ButonIptal, &QPushButton::clicked, this, [this] { soruCevabi_ = 0; });

    Hesap.OnIslemSonrasi = [this](const QString& Giris) {
        if (ClipBoardCopy)
            QApplication::clipboard()->setText(Giris);
    };
    Yenile();
}

void TMvCalcMainF::SetCaption(const QString& Baslik) { LabelCAP->setText(Baslik); }

void TMvCalcMainF::Yenile() {
    QString e = Hesap.Ekran();
    if (LabelTEXT->font().family() == QLatin1String("Digital Readout"))
        e += QLatin1Char(' ');
    LabelTEXT->setText(e);
    Label1->setText(Hesap.HafizaKullanildi() ? QStringLiteral("Memory") : QString());
    // The tape is rewritten only when its text changed, so an unchanged tape keeps its scroll
    // position.
    if (MemoISLEM->toPlainText() != Hesap.Serit().join(QLatin1Char('\n'))) {
        MemoISLEM->setPlainText(Hesap.Serit().join(QLatin1Char('\n')));
        MemoISLEM->moveCursor(QTextCursor::End);
    }
}

// A false return from Tus (Escape on a plain zero) means close rather than redraw.
void TMvCalcMainF::tus_(QChar t) {
    if (!Hesap.Tus(t)) {
        Kapat();
        return;
    }
    Yenile();
}

void TMvCalcMainF::Kapat() {
    // With CloseDialog, a close first asks on the panel. A confirmed answer sets
    // kapatmaOnaylandi_, so close() and closeEvent let it through.
    if (CloseDialog && !kapatmaOnaylandi_) {
        // A second request while the panel is shown is dropped, because the first wait loop is
        // still running.
        if (soruAcik_)
            return;
        soruAcik_ = true;
        PanelKAPAT->adjustSize();
        PanelKAPAT->move((width() - PanelKAPAT->width()) / 2, (height() - PanelKAPAT->height()) / 2);
        PanelKAPAT->show();
        PanelKAPAT->raise();
        ButonTamam->setFocus();
        soruCevabi_ = -1;
        QEventLoop dongu;
        // The loop also ends if the window is hidden meanwhile. soruCevabi_ then stays -1, which
        // counts as not confirmed.
        while (soruCevabi_ < 0 && isVisible())
            dongu.processEvents(QEventLoop::WaitForMoreEvents);
        PanelKAPAT->hide();
        soruAcik_ = false;
        setFocus();
        if (soruCevabi_ != 1)
            return;
        kapatmaOnaylandi_ = true;
    }
    close();
}

void TMvCalcMainF::keyPressEvent(QKeyEvent* e) {
    // While the panel is shown, keys reaching the window only answer it: Escape cancels and every
    // other key is dropped.
    if (PanelKAPAT->isVisible()) {
        if (e->key() == Qt::Key_Escape)
            soruCevabi_ = 0;
        return;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (e->key() == Qt::Key_Delete) {
        if (e->modifiers() & Qt::ShiftModifier)
            Hesap.Sifirla();
        else
            Hesap.Sil();
    } else if (ctrl && e->key() == Qt::Key_Plus) {
        Hesap.HafizayaEkle();
    } else if (ctrl && e->key() == Qt::Key_Minus) {
        Hesap.HafizadanCikar();
    } else if (ctrl && e->key() == Qt::Key_G) {
        Hesap.HafizayiGoster();
    } else if (ctrl && e->key() == Qt::Key_D) {
        Hesap.HafizayiSifirla();
    } else if (ctrl && e->key() == Qt::Key_0) {
        Hesap.Tuslar(QStringLiteral("00"));
    } else if (e->key() == Qt::Key_Escape) {
        tus_(QChar(u'\x1b'));
        return;
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        tus_(QChar(u'\r'));
        return;
    } else if (e->key() == Qt::Key_Backspace) {
        tus_(QChar(u'\b'));
        return;
    } else if (!ctrl && e->text().size() == 1) {
        QChar c = e->text()[0];
        if (c == QLatin1Char('.'))
            c = QLatin1Char(',');   // the keypad's decimal key
        tus_(c);
        return;
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    // Only the direct Hesap calls above reach this redraw; the tus_ paths redraw by themselves.
    Yenile();
}

void TMvCalcMainF::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (LabelCAP->text().isEmpty())
        LabelCAP->setText(QStringLiteral("Hesap Makinesi"));
    setFocus();
}

void TMvCalcMainF::closeEvent(QCloseEvent* e) {
    // Every close request ends here; until confirmed, the event is ignored and the question is
    // asked instead.
    if (CloseDialog && !kapatmaOnaylandi_) {
        e->ignore();
        Kapat();
        return;
    }
    e->accept();
    // OnKapandi runs only for an accepted close, which is how TMvCalc clears its open flag.
    if (OnKapandi)
        OnKapandi();
}

void TMvCalcMainF::mousePressEvent(QMouseEvent* e) {
    // The grab offset from the window's corner is kept, so dragging holds the same point of the
    // window under the cursor.
    if (e->button() == Qt::LeftButton)
        surukle_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TMvCalcMainF::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - surukle_);
}

void TMvCalcMainF::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x4A, 0x5A, 0x6E));
    g.setColorAt(1, QColor(0x22, 0x2B, 0x36));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x11, 0x16, 0x1C), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
}

bool TMvCalcMainF::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Enter)
        LabelHINT->setText(o->property("Hint").toString());
    else if (e->type() == QEvent::Leave)
        LabelHINT->clear();
    return QWidget::eventFilter(o, e);
}
