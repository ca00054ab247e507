#pragma once
// The statements of the movement list and of the cash book, built from the
// filters as typed. Every typed value travels as a parameter. Date ranges
// compare the date column first and the time only on the boundary day, so
// the database reaches the rows through the date indexes; an upper bound
// without a time covers its whole day, up to 23:59:59.999. The list and its
// totals share one condition.
#include "data/ParaKurallari.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

// A point of a date and time range: no date, no bound. Without a time the
// lower bound starts at 00:00 and the upper one ends at 23:59:59.999.
struct TZamanSiniri {
    QDate Tarih;
    std::optional<QTime> Saat;
};

struct TListeSorgusu {
    // The select text with its ORDER BY line.
    QString Sql;
    // The condition: every line after the select line, without the ORDER BY.
    QString Kosul;
    QString Siralama;
    std::vector<std::pair<QString, QVariant>> Parametreler;
};

// ----------------------------------------------------------- movements

// "İşlem" of the movement list, in the order of its items.
enum class THareketIslem {
    Nakit, KrediKarti, AboneCikislari, Iptal, IptalOlmayan, AbonelikSatisi, Parkta, SadeceAbone, AboneHaric, Hepsi
};
// "Araç Yıkama".
enum class THareketYikama { Ic, Dis, IcDis, Hepsi };
// "Sıralama", in the order of its items.
enum class THareketSira { Kod, Plaka, GirisTarihi, CikisTarihi, ToplamUcret, Odenen, Yok };

struct THareketFiltresi {
    QString Plaka;
    THareketIslem Islem = THareketIslem::Hepsi;
    QString Giren, Cikan;
    // Tariff key; empty: every tariff ("TÜMÜ").
    QString Tarife;
    QString OzelTanim1, OzelTanim2;
    THareketYikama Yikama = THareketYikama::Hepsi;
    TZamanSiniri GirisBas, GirisBit, CikisBas, CikisBit;
    THareketSira Sira = THareketSira::GirisTarihi;
    bool Ters = false;
};

TListeSorgusu HareketListeSorgusu(const THareketFiltresi& F);
// Count, charged and paid totals of the list's rows, in one statement over
// the same condition and parameters.
QString HareketToplamSql(const TListeSorgusu& S);

// ----------------------------------------------------------- cash book

enum class TKasaTutarTuru { Gider, Gelir, Hepsi };
enum class TKasaSira { Kod, IslemTarihi, EvrakNo, OzelKod, Grup };

struct TKasaFiltresi {
    QString EvrakNo, OzelKod, Grup;
    // "Bl.Kodu" and "ile": digits only; anything else is no bound.
    QString KodBas, KodBit;
    QString Giren, Cikan;
    TZamanSiniri GirisBas, GirisBit, CikisBas, CikisBit;
    // The transaction day: a manual entry by its date, a prepaid movement by
    // its entry date, any other by its exit date.
    QDate IslemBas, IslemBit;
    TKasaTutarTuru TutarTuru = TKasaTutarTuru::Hepsi;
    TKasaSira Sira = TKasaSira::Kod;
    bool Ters = false;
};

TListeSorgusu KasaListeSorgusu(const TKasaFiltresi& F);
// Expense and income totals of the listed rows, in one statement over the
// same condition and parameters, and the rows among them whose amount is
// beyond the money boxes' bounds; KasaToplamiOku reads its row.
QString KasaToplamSql(const TListeSorgusu& S);
struct TKasaToplami {
    double Gider = 0, Gelir = 0;
    TSinirDisiSatirlar SinirDisi;
};
TKasaToplami KasaToplamiOku(const std::vector<QVariant>& Satir);
// The key-range text as a number; none when it is not digits only.
std::optional<qint64> KodSiniri(const QString& Metin);
