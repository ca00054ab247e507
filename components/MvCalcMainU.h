#pragma once
// The calculator window: a borderless window with its key pad, the display
// line, the paper tape of finished operations and a hidden memory. It
// calculates at once, left to right, like a pocket calculator.
//
// THesapMakinesi holds the arithmetic and the display without a window, so
// that a key sequence and the display it gives can be checked as a table.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QFrame;
class QPushButton;

class THesapMakinesi {
public:
    enum Mod { Giriliyor = 0, IslemBasildi = 1, Hata = 2 };
    // The longest entry the display holds.
    static constexpr int kEnUzun = 15;

    THesapMakinesi() { Sifirla(); }

    // One key: a digit, ',', Backspace ('\b'), '@' (square root), an
    // operator '+', '-', '*', '/', '%', Enter ('\r') or Esc ('\x1b').
    // Esc on a display other than "0" resets; on "0" it returns false (the
    // window closes).
    bool Tus(QChar Tus);
    // Several keys; "00" is two zeros.
    void Tuslar(const QString& Tuslar);

    void Sifirla();            // entry and accumulator "0", no pending operator, tape cleared
    void Sil();                // Delete: the display shows "0"
    void HafizayaEkle();       // Ctrl and keypad plus
    void HafizadanCikar();     // Ctrl and keypad minus
    void HafizayiGoster();     // Ctrl+G
    void HafizayiSifirla();    // Ctrl+D

    QString Giris() const { return giris_; }
    QString Ekran() const { return mod_ == Hata ? giris_ : EkranMetni(giris_); }
    QString Akumulator() const { return akumulator_; }
    QChar BekleyenIslem() const { return islem_; }
    Mod Durum() const { return mod_; }
    const QStringList& Serit() const { return serit_; }
    double Hafiza() const { return hafiza_; }
    bool HafizaKullanildi() const { return hafizaKullanildi_; }

    // The entry as it is shown: the part before the first ',' grouped in
    // threes with '.', the sign and an exponent kept apart ("1.234.567",
    // "-1.234,5", "1,5E20").
    static QString EkranMetni(const QString& Giris);
    // The entry's value: ',' is the decimal separator; "", "-" and "0,"
    // count as 0. Nothing for a text that is not a number.
    static std::optional<double> Deger(const QString& Giris);
    // A result as an entry of at most kEnUzun characters: the general
    // number form, decimals dropped when it is too long, else the mantissa
    // shortened before its exponent; nothing when it cannot be shown
    // without changing its magnitude.
    static std::optional<QString> SonucMetni(double Deger);

    // Called after an operator key with the entry (the clipboard copy).
    std::function<void(const QString&)> OnIslemSonrasi;

private:
    void rakamOncesi();
    void girisAyarla(const QString& Metin);
    void hata();
    void islemTusu(QChar Tus);

    QString giris_;
    QString akumulator_;
    QChar islem_;
    Mod mod_ = Giriliyor;
    double hafiza_ = 0;
    bool hafizaKullanildi_ = false;
    QStringList serit_;
};

class TMvCalcMainF : public QWidget {
    Q_OBJECT
public:
    explicit TMvCalcMainF(QWidget* parent = nullptr);

    THesapMakinesi Hesap;
    bool ClipBoardCopy = true;
    bool CloseDialog = false;

    QLabel* LabelCAP;
    QLabel* Label1;      // "Memory" while memory holds something added
    QLabel* LabelHINT;
    QLabel* LabelTEXT;
    QPlainTextEdit* MemoISLEM;
    QFrame* PanelKAPAT;
    QPushButton* ButonTamam;
    QPushButton* ButonIptal;

    void SetCaption(const QString& Baslik);
    // Shows the state of the calculator on the window.
    void Yenile();
    // Closes the window unless the closing question is answered "Iptal".
    void Kapat();

    // Called once the window has closed.
    std::function<void()> OnKapandi;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tus_(QChar t);
    QPoint surukle_;
    bool kapatmaOnaylandi_ = false;
    bool soruAcik_ = false;
    int soruCevabi_ = -1;
};
