/*
 * Wraps one workbook held in memory: SetActive(true) opens or creates it through Baglan, the
 * getters and setters then read and change the current sheet by 1-based column and row, and Save
 * writes it back to the same file. Every access without an open workbook throws EMvExcelHatasi,
 * and workbook errors are turned into it as well, closing the connection. gecerliSayfa_ is the
 * 0-based current sheet, set from sayfaNo_ on connecting and by SayfaSec.
 */
#include "components/MvExcel.h"

#include "platform/text/Turkish.h"

#include <QFileInfo>

#include <new>

namespace {

const QString kBaglantiYok = QStringLiteral("Baglanti Kurulmadı...");

// The Excel format codes of the program's format numbers.
QString formatMetni(quint8 Format) {
    // SetDeger never passes Format 0 here; any number other than 2 to 5 gives the text format "@".
    switch (Format) {
    case 2: return QStringLiteral("dd-mm-yyyy");
    case 3: return QStringLiteral("#,##0.00");
    case 4: return QStringLiteral("0.00");
    case 5: return QString();   // General
    default: return QStringLiteral("@");
    }
}

} // namespace

EMvExcelHatasi::EMvExcelHatasi(const QString& Mesaj) : std::runtime_error(Mesaj.toStdString()), mesaj_(Mesaj) {}

TMvExcel::TMvExcel(QObject* Owner) : QObject(Owner) {}

TMvExcel::~TMvExcel() = default;

quint32 TMvExcel::RenkDonustur(quint32 Renk) {
    // Swaps the lowest and the third byte and keeps the others: 0x00123456 becomes 0x00563412.
    return (Renk & 0xFF00FF00u) | ((Renk & 0xFFu) << 16) | ((Renk >> 16) & 0xFFu);
}

void TMvExcel::SetActive(bool Value) {
    if (Value == Active())
        return;
    if (!Value) {
        BaglantiKes();
        return;
    }
    // Whatever Baglan throws leaves the object disconnected before the error goes on as
    // EMvExcelHatasi.
    try {
        Baglan();
    } catch (const sheet::Error& e) {
        BaglantiKes();
        throw EMvExcelHatasi(e.message());
    } catch (const EMvExcelHatasi&) {
        BaglantiKes();
        throw;
    } catch (const std::bad_alloc&) {
        BaglantiKes();
        throw EMvExcelHatasi(dosyaAdi_ + QStringLiteral(" dosyasını okumaya bellek yetmedi; dosya bozuk ya da çok "
                                                        "büyük."));
    }
}

void TMvExcel::Baglan() {
    // The workbook is built in a local and kept only once every check has passed.
    auto kitap = std::make_unique<sheet::Workbook>();
    if (excelTuru_ == TExcelTuru::OOExcel)
        dosyaAdi_.replace(u'\\', u'/');
    if (QFileInfo(dosyaAdi_).isFile()) {
        *kitap = sheet::read(dosyaAdi_, izleyici_);
    } else if (excelTuru_ == TExcelTuru::OOExcel) {
        // A missing file of this kind is created on disk at once with one sheet; the other kind
        // gets three sheets in memory, written only by Save.
        kitap->sheets.emplace_back(QStringLiteral("Sayfa1"));
        sheet::write(*kitap, dosyaAdi_);
    } else {
        for (int i = 1; i <= 3; ++i)
            kitap->sheets.emplace_back(QStringLiteral("Sayfa%1").arg(i));
    }
    // sayfaNo_ is 1-based: with the three new sheets, 4 throws and 3 makes index 2 current.
    if (sayfaNo_ < 1 || sayfaNo_ > static_cast<int>(kitap->sheets.size()))
        throw EMvExcelHatasi(QStringLiteral("%1 numaralı çalışma sayfası yok; dosyada %2 sayfa var.")
                                 .arg(sayfaNo_)
                                 .arg(kitap->sheets.size()));
    kitap_ = std::move(kitap);
    gecerliSayfa_ = sayfaNo_ - 1;
}

void TMvExcel::BaglantiKes() {
    kitap_.reset();
    gecerliSayfa_ = 0;
}

const sheet::Sheet& TMvExcel::kontrolluSayfa(int No) const {
    if (!kitap_)
        throw EMvExcelHatasi(kBaglantiYok);
    // at() throws std::out_of_range for an index past the last sheet.
    return kitap_->sheets.at(static_cast<std::size_t>(No));
}

sheet::Sheet& TMvExcel::sayfa() {
    return const_cast<sheet::Sheet&>(kontrolluSayfa(gecerliSayfa_));
}

sheet::CellStyle& TMvExcel::hucreBicimi(int Kolon, int Satir) {
    if (Kolon < 1 || Satir < 1)
        throw EMvExcelHatasi(QStringLiteral("Geçersiz hücre: %1, %2").arg(Kolon).arg(Satir));
    // The sheet takes the row first.
    return sayfa().style(Satir, Kolon);
}

// Counts the sheet numbered sayfaNo_, not the one SayfaSec may have made current.
int TMvExcel::UsedRows() const { return kontrolluSayfa(sayfaNo_ - 1).lastRow(); }

int TMvExcel::UsedColums() const { return kontrolluSayfa(sayfaNo_ - 1).lastColumn(); }

int TMvExcel::SonrakiDoluSatir(int Satir) const { return kontrolluSayfa(gecerliSayfa_).nextRow(Satir); }

QString TMvExcel::GetStrValue(int Kolon, int Satir) const {
    return kontrolluSayfa(gecerliSayfa_).text(Satir, Kolon);
}

qint64 TMvExcel::MetinUzunlugu(int Kolon, int Satir) const {
    return kontrolluSayfa(gecerliSayfa_).fullLength(Satir, Kolon);
}

int TMvExcel::GetIntValue(int Kolon, int Satir) const {
    const QString Metin = GetStrValue(Kolon, Satir);
    QString rakamlar;
    // Commas are skipped and the first non-digit ends the number: "1,234.56" gives 1234, "-5"
    // gives 0, and a run too long for int throws.
    for (const QChar c : Metin) {
        if (c == u',')
            continue;
        if (!c.isDigit() || c.unicode() > 0x7F)
            break;
        rakamlar += c;
    }
    if (rakamlar.isEmpty())
        return 0;
    bool ok = false;
    const int Sonuc = rakamlar.toInt(&ok);
    if (!ok)
        throw EMvExcelHatasi(QStringLiteral("'%1' geçerli bir tam sayı değil").arg(rakamlar));
    return Sonuc;
}

double TMvExcel::GetExtValue(int Kolon, int Satir) const {
    QString kalan;
    // Every character but digits and ',' is dropped, '-' and '.' included: "-1.234,5" leaves
    // "1234,5" for text::parseNumber, and 0.0 stands in when it reads nothing.
    for (const QChar c : GetStrValue(Kolon, Satir))
        if (c == u',' || (c >= u'0' && c <= u'9'))
            kalan += c;
    return text::parseNumber(kalan).value_or(0.0);
}

void TMvExcel::SetDeger3(int Kolon, int Satir, const QString& Deger) { SetDeger2(Kolon, Satir, Deger); }

void TMvExcel::SetDeger2(int Kolon, int Satir, const QString& Deger) {
    if (Kolon < 1 || Satir < 1)
        throw EMvExcelHatasi(QStringLiteral("Geçersiz hücre: %1, %2").arg(Kolon).arg(Satir));
    sayfa().setText(Satir, Kolon, Deger);
}

void TMvExcel::SetDeger(int Kolon, int Satir, const QString& Deger, quint8 Format, int FontSize,
                        const QString& FontName, int FontColor, int BackColor, quint8 Hiza, int Bold, int Italic,
                        int Underline) {
    // Each styling argument has a value meaning leave it as it is: 0 for Format and Hiza, a
    // negative FontSize, an empty FontName, a colour of 0 or less, and a negative Bold, Italic or
    // Underline, where 1 sets and any other value clears.
    SetDeger2(Kolon, Satir, Deger);
    if (Format != 0)
        SetHucreFormati(Kolon, Satir, Format);
    if (FontSize >= 0)
        SetFontSize(Kolon, Satir, FontSize);
    if (!FontName.isEmpty())
        SetFontName(Kolon, Satir, FontName);
    if (FontColor > 0)
        SetFontColor(Kolon, Satir, FontColor);
    if (BackColor > 0)
        SetBackColor(Kolon, Satir, BackColor);
    if (Hiza != 0)
        SetHucreHiza(Kolon, Satir, Hiza);
    if (Bold >= 0)
        SetFontBold(Kolon, Satir, Bold == 1);
    if (Italic >= 0)
        SetFontItalic(Kolon, Satir, Italic == 1);
    if (Underline >= 0)
        SetFontUnderline(Kolon, Satir, Underline == 1);
}

void TMvExcel::SetHucreFormati(int Kolon, int Satir, quint8 Format) {
    hucreBicimi(Kolon, Satir).numberFormat = formatMetni(Format);
}

void TMvExcel::SetFontSize(int Kolon, int Satir, int Size) { hucreBicimi(Kolon, Satir).fontSize = Size; }

void TMvExcel::SetFontName(int Kolon, int Satir, const QString& Name) { hucreBicimi(Kolon, Satir).fontName = Name; }

void TMvExcel::SetFontColor(int Kolon, int Satir, int Color) {
    // Kept to 24 bits after the byte swap.
    hucreBicimi(Kolon, Satir).fontColor = RenkDonustur(static_cast<quint32>(Color)) & 0xFFFFFFu;
}

void TMvExcel::SetBackColor(int Kolon, int Satir, int Color) {
    hucreBicimi(Kolon, Satir).backColor = RenkDonustur(static_cast<quint32>(Color)) & 0xFFFFFFu;
}

void TMvExcel::SetHucreHiza(int Kolon, int Satir, quint8 Hiza) {
    // 2 centres, 3 aligns right, any other value aligns left.
    hucreBicimi(Kolon, Satir).align = Hiza == 2   ? sheet::HAlign::Center
                                      : Hiza == 3 ? sheet::HAlign::Right
                                                  : sheet::HAlign::Left;
}

void TMvExcel::SetHucreBirlestir(const QString& Ilk, const QString& Son) {
    const auto a = sheet::cellName(Ilk);
    const auto b = sheet::cellName(Son);
    if (!a || !b)
        throw EMvExcelHatasi(QStringLiteral("Geçersiz hücre aralığı: ") + Ilk + u':' + Son);
    // Each coordinate is sorted, so the two corners may be given in either order.
    sayfa().merge({std::min(a->first, b->first), std::min(a->second, b->second), std::max(a->first, b->first),
                   std::max(a->second, b->second)});
}

void TMvExcel::SetFontBold(int Kolon, int Satir, bool On) { hucreBicimi(Kolon, Satir).bold = On; }

void TMvExcel::SetFontItalic(int Kolon, int Satir, bool On) { hucreBicimi(Kolon, Satir).italic = On; }

void TMvExcel::SetFontUnderline(int Kolon, int Satir, bool On) { hucreBicimi(Kolon, Satir).underline = On; }

void TMvExcel::SetColumsAutoWidth(int Kolon) {
    sheet::Sheet& s = sayfa();
    // A column is either fitted or of fixed width; each of the two setters takes it out of the
    // other list.
    s.columnWidths.erase(Kolon);
    s.fittedColumns.push_back(Kolon);
}

void TMvExcel::SetColumsWidth(int Kolon, int Width) {
    sheet::Sheet& s = sayfa();
    std::erase(s.fittedColumns, Kolon);
    s.columnWidths[Kolon] = Width;
}

void TMvExcel::SetRowsHeight(int Satir, int Height) { sayfa().rowHeights[Satir] = Height; }

void TMvExcel::Save() {
    if (!kitap_)
        throw EMvExcelHatasi(kBaglantiYok);
    try {
        sheet::write(*kitap_, dosyaAdi_);
    } catch (const sheet::Error& e) {
        // A failed write also drops the workbook in memory, with every unsaved change.
        BaglantiKes();
        throw EMvExcelHatasi(e.message());
    }
}

void TMvExcel::SayfaSec(const QString& SayfaAdi) {
    if (!kitap_)
        throw EMvExcelHatasi(kBaglantiYok);
    // The first sheet with exactly this name becomes current; without one, the current sheet stays
    // as it was.
    for (std::size_t i = 0; i < kitap_->sheets.size(); ++i)
        if (kitap_->sheets[i].name() == SayfaAdi) {
            gecerliSayfa_ = static_cast<int>(i);
            return;
        }
    throw EMvExcelHatasi(SayfaAdi + QStringLiteral(" isimli çalışma sayfası bulunamadı."));
}
