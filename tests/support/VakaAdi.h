#pragma once
// Names the rows of a value-parameterised table, so that gtest and CTest say
// which row ran and the names stay the same from build to build: the row's
// own text (what gtest prints of it, through the row type's PrintTo) reduced
// to the letters, digits and underscores a test name may hold, followed by
// the row's number, which keeps two rows of the same text apart.
//
//   INSTANTIATE_TEST_SUITE_P(Table, Rounding, ::testing::ValuesIn(kCases), vaka::Adi());
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vaka {

// A test name from any text: Turkish letters folded to their ASCII ones,
// the signs of numbers and formulas spelled out, every other run of characters one underscore,
// at most 60 characters, then "_" and the row number.
inline std::string ad(std::size_t sira, std::string_view metin) {
    static constexpr struct {
        std::string_view utf8, ascii;
    } kHarfler[] = {{"ç", "c"}, {"Ç", "C"}, {"ğ", "g"}, {"Ğ", "G"}, {"ı", "i"}, {"İ", "I"},
                    {"ö", "o"}, {"Ö", "O"}, {"ş", "s"}, {"Ş", "S"}, {"ü", "u"}, {"Ü", "U"}};
    static constexpr struct {
        char isaret;
        std::string_view ad;
    } kIsaretler[] = {{'+', "plus"}, {'-', "minus"}, {'*', "times"}, {'/', "over"}, {'=', "eq"},
                      {'<', "lt"},   {'>', "gt"},    {'%', "pct"},   {'.', "dot"},  {',', "comma"}};
    std::string sonuc;
    bool alt = false;   // the last character written is an underscore
    auto yaz = [&](std::string_view s) {
        sonuc += s;
        alt = false;
    };
    for (std::size_t i = 0; i < metin.size() && sonuc.size() < 60;) {
        const unsigned char c = static_cast<unsigned char>(metin[i]);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            yaz(std::string_view(metin.data() + i, 1));
            ++i;
            continue;
        }
        bool bulundu = false;
        for (const auto& h : kHarfler) {
            if (metin.substr(i, h.utf8.size()) == h.utf8) {
                yaz(h.ascii);
                i += h.utf8.size();
                bulundu = true;
                break;
            }
        }
        if (bulundu)
            continue;
        // A sign is spelled where it is part of a number or a formula; between
        // two letters ("lock-out") and as punctuation of a sentence it only
        // separates words.
        auto harf = [](char h) { return (h >= 'A' && h <= 'Z') || (h >= 'a' && h <= 'z'); };
        auto rakam = [](char h) { return h >= '0' && h <= '9'; };
        const char once = i > 0 ? metin[i - 1] : ' ';
        const char sonra = i + 1 < metin.size() ? metin[i + 1] : ' ';
        const bool ayrac = (c == '.' || c == ',') ? !rakam(sonra) : (harf(once) && harf(sonra));
        for (const auto& s : kIsaretler) {
            if (!ayrac && c == static_cast<unsigned char>(s.isaret)) {
                if (!sonuc.empty() && !alt)
                    sonuc += '_';
                yaz(s.ad);
                sonuc += '_';
                alt = true;
                bulundu = true;
                break;
            }
        }
        ++i;
        if (!bulundu && !sonuc.empty() && !alt) {
            sonuc += '_';
            alt = true;
        }
    }
    while (!sonuc.empty() && sonuc.back() == '_')
        sonuc.pop_back();
    if (sonuc.empty())
        sonuc = "bos";
    return sonuc + '_' + std::to_string(sira);
}

// The name generator for INSTANTIATE_TEST_SUITE_P: the row as gtest prints it.
struct Adi {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return ad(info.index, ::testing::PrintToString(info.param));
    }
};

// The name generator that takes the row's text from one of its members.
template <class Alan>
struct AlanAdi {
    Alan alan;
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return ad(info.index, std::string_view(alan(info.param)));
    }
};
template <class Alan>
AlanAdi(Alan) -> AlanAdi<Alan>;

}  // namespace vaka
