#pragma once
// The spreadsheet component: opens a workbook file (or makes a new one),
// takes a sheet, reads and writes cell texts, gives cells their looks,
// merges ranges, sizes columns and rows, and saves. No spreadsheet program
// is driven: the file is read whole when the component connects (apart,
// by a reader program, with its cell texts cut and its size bounded) and
// written whole by Save (see platform/sheet/Spreadsheet.h for the kinds of
// file and the text each kind of cell gives).
//
// The kind (ExcelTuru) says how a missing file is made on connecting:
// OOExcel stores the new, empty workbook under DosyaAdi at once (one sheet,
// "Sayfa1"), MSExcel and MvExcel keep a new workbook of three sheets in
// memory until Save. Cell coordinates are (column, row), both from 1.
#include "platform/sheet/Spreadsheet.h"

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

enum class TExcelTuru : quint8 { MSExcel = 0, OOExcel = 1, MvExcel = 2 };

// Every error of the component; the text is for the user.
class EMvExcelHatasi : public std::runtime_error {
public:
    explicit EMvExcelHatasi(const QString& Mesaj);
    const QString& Mesaj() const { return mesaj_; }

private:
    QString mesaj_;
};

class TMvExcel : public QObject {
public:
    explicit TMvExcel(QObject* Owner = nullptr);
    ~TMvExcel() override;

    TExcelTuru ExcelTuru() const { return excelTuru_; }
    void SetExcelTuru(TExcelTuru Value) { excelTuru_ = Value; }
    QString DosyaAdi() const { return dosyaAdi_; }
    void SetDosyaAdi(const QString& Value) { dosyaAdi_ = Value; }
    int SayfaNo() const { return sayfaNo_; }
    void SetSayfaNo(int Value) { sayfaNo_ = Value; }
    // Told how far the file is read while connecting, and may stop it (see
    // sheet::Watch); a stopped read is a failed connect.
    void SetIzleyici(sheet::Watch Value) { izleyici_ = std::move(Value); }

    bool Active() const { return kitap_ != nullptr; }
    // True connects (reads the file, takes sheet SayfaNo), False
    // disconnects (unsaved changes are dropped); the current value does
    // nothing. A failed connect leaves the component unconnected and
    // raises the error.
    void SetActive(bool Value);

    // The last row and column of sheet SayfaNo that hold a value, whatever
    // sheet is current; so rows before a used range that starts lower down
    // are counted too, and a loop from 1 to UsedRows meets every row.
    int UsedRows() const;
    int UsedColums() const;
    // The first row from Satir on of the current sheet that holds a value;
    // 0 when none does. The rows between are empty.
    int SonrakiDoluSatir(int Satir) const;

    QString GetStrValue(int Kolon, int Satir) const;
    // How many characters the cell's text had in the file: more than
    // GetStrValue's when the reader cut a long text.
    qint64 MetinUzunlugu(int Kolon, int Satir) const;
    // The digits of the text up to its first character that is neither a
    // digit nor the decimal comma (which is skipped): "12,50 TL" gives
    // 1250, "1.234" gives 1; 0 without digits.
    int GetIntValue(int Kolon, int Satir) const;
    // The text's digits and decimal commas, wherever they stand, read as a
    // number: "-5,5" gives 5.5; 0 when that is empty or no number.
    double GetExtValue(int Kolon, int Satir) const;

    void SetDeger3(int Kolon, int Satir, const QString& Deger);
    void SetDeger2(int Kolon, int Satir, const QString& Deger);
    // The text, then each look that is given: the format when its code is
    // not 0, the size when not negative, the name when not empty, each
    // colour when above 0, the alignment when its code is not 0, and bold,
    // italic, underline when not negative (on when 1).
    void SetDeger(int Kolon, int Satir, const QString& Deger, quint8 Format, int FontSize, const QString& FontName,
                  int FontColor, int BackColor, quint8 Hiza, int Bold, int Italic, int Underline);
    // Format codes 0, 1 "@", 2 "dd-mm-yyyy", 3 "#,##0.00", 4 "0.00", 5 General.
    void SetHucreFormati(int Kolon, int Satir, quint8 Format);
    void SetFontSize(int Kolon, int Satir, int Size);
    void SetFontName(int Kolon, int Satir, const QString& Name);
    // Colours are 0x00BBGGRR, as the program keeps them.
    void SetFontColor(int Kolon, int Satir, int Color);
    void SetBackColor(int Kolon, int Satir, int Color);
    // Alignment codes 0 and 1 left, 2 centre, 3 right.
    void SetHucreHiza(int Kolon, int Satir, quint8 Hiza);
    // Cell names such as "A1" and "C1".
    void SetHucreBirlestir(const QString& Ilk, const QString& Son);
    void SetFontBold(int Kolon, int Satir, bool On);
    void SetFontItalic(int Kolon, int Satir, bool On);
    void SetFontUnderline(int Kolon, int Satir, bool On);
    void SetColumsAutoWidth(int Kolon);
    // Width and height in screen pixels: a width of 141 is a column of 18.8
    // characters, a height of 40 a row of 30 points.
    void SetColumsWidth(int Kolon, int Width);
    void SetRowsHeight(int Satir, int Height);
    // Writes the workbook to DosyaAdi in the kind its name gives (".xls"
    // cannot be written). A failed save disconnects and raises the error.
    void Save();
    void SayfaSec(const QString& SayfaAdi);

    // 0x00BBGGRR <-> 0x00RRGGBB
    static quint32 RenkDonustur(quint32 Renk);

private:
    void Baglan();
    void BaglantiKes();
    const sheet::Sheet& kontrolluSayfa(int No) const;
    sheet::Sheet& sayfa();
    sheet::CellStyle& hucreBicimi(int Kolon, int Satir);

    TExcelTuru excelTuru_ = TExcelTuru::MSExcel;
    QString dosyaAdi_;
    int sayfaNo_ = 1;
    std::unique_ptr<sheet::Workbook> kitap_;
    int gecerliSayfa_ = 0;
    sheet::Watch izleyici_;
};
