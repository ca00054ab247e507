/*
 * Lists the movements of vehicles in the park, or in PTS mode the plate-recognition entries to
 * check, and runs the operator's actions on the chosen row. AracAraSorgusuOlustur turns a
 * TAracAraFiltre into SQL over HAREKET with named parameters. The dialog builds that filter from
 * its boxes in Filtre and reopens the read-only HareketAra_Ds with the result, and RenkDelegesi
 * colours each row through AracAraSatirRengi. Exit, cancel, info change, wash, extra charge and
 * reset first reopen the chosen movement in D_Genel->Hareket_Ds through hareketiAc, then edit it
 * there or pass the plate to the main window, and finish in IslemSonrasi. PTS plate fixes and
 * approvals go straight to the table through sqlCalistir. Every way of closing ends in done.
 */
#include "records/vehicles/A_AracAraU.h"

#include "components/MVFormHeader.h"
#include "components/MVRXDBGrid.h"
#include "components/RxPopupMenu.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"
#include "data/GenelForm.h"
#include "data/OturumU.h"
#include "data/PlakaResimU.h"
#include "records/KayitPenceresiU.h"
#include "vehicleflow/AracIslemU.h"
#include "records/payment/K_OdemeU.h"
#include "platform/db/Statement.h"
#include "platform/ui/DosyaSor.h"
#include "platform/ui/SilentAbort.h"
#include "records/vehicles/K_EkUcretU.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Ds = db::DataSetBase;

// Runs its handler on a double click of the watched widget.
class TCiftTiklama : public QObject {
public:
    // Parented to the watched widget at its one use, so the filter is deleted together with that
    // label.
    TCiftTiklama(QObject* Ust, std::function<void()> Isleyici) : QObject(Ust), isleyici_(std::move(Isleyici)) {}

protected:
    // A double click is consumed (true) after the handler runs, so the widget itself never
    // receives it; every other event goes on to the base filter.
    bool eventFilter(QObject* Nesne, QEvent* Olay) override {
        if (Olay->type() == QEvent::MouseButtonDblClick) {
            isleyici_();
            return true;
        }
        return QObject::eventFilter(Nesne, Olay);
    }

private:
    std::function<void()> isleyici_;
};

// Message for an action started with the list closed or empty; seciliKod passes it to KosulluHata.
const QString kListeBos = QStringLiteral("Listelenmiş kayıt bulunamadı...");

QString metin(Ds& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asString(); }
double sayi(Ds& ds, const char* alan) { return ds.fieldByName(QString::fromLatin1(alan)).asFloat(); }

// Checks the named right at level 4 through D_Genel; on refusal it throws ui::SilentAbort, ending
// the calling action at that point with no further message from here.
void yetki(const char* ad) {
    if (!D_Genel->DataSetYetkiKontrol(4, QString::fromLatin1(ad)))
        throw ui::SilentAbort();
}

// A time box: no value when empty, a whole "hh:mm" time, or invalid.
enum class SaatDurumu { Yok, Tam, Hatali };
// Spaces and underscores are removed first, so a box with only the mask's colon left reads as no
// value. "09:30" gives Tam with Saat set to 09:30, while "9:3", "12:" or "24:00" give Hatali. Saat
// is written only on Tam.
SaatDurumu saatOku(const QString& Metin, QTime& Saat) {
    QString t = Metin;
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('_'));
    if (t.isEmpty() || t == QLatin1String(":"))
        return SaatDurumu::Yok;
    static const QRegularExpression re(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return SaatDurumu::Hatali;
    const int s = m.captured(1).toInt(), d = m.captured(2).toInt();
    if (s > 23 || d > 59)
        return SaatDurumu::Hatali;
    Saat = QTime(s, d);
    return SaatDurumu::Tam;
}

// A blank date mask leaves "..", which is read as no bound. A text that parses to no valid date,
// such as "31.02.2024", also yields nullopt, so it is treated as an empty box.
std::optional<QDate> tarihOku(const QLineEdit* e) {
    QString t = e->text();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty() || t == QLatin1String(".."))
        return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// One bound of the entry moment, the lower (No 1, ">") or the upper (No 2,
// "<"): a date with a time bounds the moment, a date or a time alone bounds
// its own column; the bound itself is inside.
void girisSiniri(QStringList& l, TAracAraSorgusu& s, int No, const QString& Yon, const std::optional<QDate>& Tarih,
                 const QTime& Saat, bool IndeksleOku) {
    // Numbered names keep the lower and upper bounds' parameters apart in one query: TARIH1/SAAT1
    // against TARIH2/SAAT2.
    const QString tarih = QStringLiteral("TARIH%1").arg(No);
    const QString saat = QStringLiteral("SAAT%1").arg(No);
    // "+0" keeps the entry-time indexes out of the plan where the movement
    // state narrows to the vehicles inside: an entry-date range over years
    // of movements would otherwise be walked for a few hundred rows.
    const QString t = IndeksleOku ? QStringLiteral("GIRISTARIHI") : QStringLiteral("GIRISTARIHI+0");
    const QString z = IndeksleOku ? QStringLiteral("GIRISSAATI") : QStringLiteral("GIRISSAATI+0");
    // Date and time together: strictly beyond the date, or on that date with the time inclusive. A
    // lower bound of 05.03 10:00 gives "GIRISTARIHI > :TARIH1 OR (GIRISTARIHI = :TARIH1B AND
    // GIRISSAATI >= :SAAT1)", so the date is bound once under each of its two names.
    if (Tarih && Saat.isValid()) {
        l << QStringLiteral("AND (%4 %1 :%2 OR (%4 = :%2B AND %5 %1= :%3))").arg(Yon, tarih, saat, t, z);
        s.Parametreler.push_back({tarih, *Tarih});
        s.Parametreler.push_back({tarih + QLatin1Char('B'), *Tarih});
        s.Parametreler.push_back({saat, Saat});
    } else if (Tarih) {
        l << QStringLiteral("AND %3 %1= :%2").arg(Yon, tarih, t);
        s.Parametreler.push_back({tarih, *Tarih});
    } else if (Saat.isValid()) {
        l << QStringLiteral("AND %3 %1= :%2").arg(Yon, saat, z);
        s.Parametreler.push_back({saat, Saat});
    }
}

// The sort of the vehicles inside ("COLUMN" or "COLUMN DESC"). They are a
// few hundred rows among millions: the movement state's index finds them
// and they are sorted, where an index of the sort column would be walked
// from its first entry over every movement ever made (the vehicles inside
// being the newest). An expression keeps that index out of the plan and
// sorts as the column does.
QString siralamaIfadesi(const QString& Siralama) {
    // Columns listed here get "+0" and all others get "|| ''". "GIRISTARIHI DESC" becomes
    // "GIRISTARIHI+0 DESC", and "PLAKA" becomes "PLAKA || ''".
    static const QSet<QString> sayisal = {
        QStringLiteral("BLHRKKODU"),   QStringLiteral("GIRISTARIHI"), QStringLiteral("GIRISSAATI"),
        QStringLiteral("CIKISTARIHI"), QStringLiteral("CIKISSAATI"),  QStringLiteral("TOPLAMUCRET"),
        QStringLiteral("ODENEN"),      QStringLiteral("EKUCRET"),     QStringLiteral("UCR_TURU"),
        QStringLiteral("ODEMETURU"),   QStringLiteral("BLYEKODU"),    QStringLiteral("PTS_DURUM")};
    QStringList p = Siralama.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A blank sort text is returned as it came.
    if (p.isEmpty())
        return Siralama;
    const QString alan = p.takeFirst();
    const QString ifade = sayisal.contains(alan) ? alan + QStringLiteral("+0") : alan + QStringLiteral(" || ''");
    return (QStringList{ifade} + p).join(QLatin1Char(' '));
}

// The wash columns of a movement: inside, outside, both.
const char* const kYikamaAlanlari[] = {"ICYIKAMA", "DISYIKAMA", "ICDISYIKAMA"};

// No wash charged on the movement being edited.
void yikamalariSifirla(db::DataSet& h) {
    // Each wash column is set to the text "0"; the caller is expected to have the dataset in edit.
    for (const char* a : kYikamaAlanlari)
        h.fieldByName(QString::fromLatin1(a)).setValue(QStringLiteral("0"));
}

// Starts the shared transaction if needed, runs one parameterised statement and commits it with
// commitRetaining at once. The change is written without any dataset post, and the open datasets
// show it only after they are refreshed.
void sqlCalistir(const QString& Sql, const std::vector<std::pair<QString, QVariant>>& Degerler) {
    TD_Genel& v = *D_Genel;
    v.Vandrel_Tr.ensureStarted();
    db::Statement q(v.Vandrel_DB, &v.Vandrel_Tr);
    q.prepare(Sql);
    for (const auto& [ad, deger] : Degerler)
        q.setParam(ad, deger);
    q.execute();
    v.Vandrel_Tr.commitRetaining();
}

// Paints each row in the colours of its movement.
class RenkDelegesi : public QStyledItemDelegate {
public:
    explicit RenkDelegesi(TA_AracAraF* Form) : QStyledItemDelegate(Form), form_(Form) {}

protected:
    // Colours are read straight from the dataset by row index. A closed dataset or a row outside
    // the fetched records keeps the default style, and a missing field gives a null value.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        QStyledItemDelegate::initStyleOption(o, i);
        db::DataSet& d = form_->HareketAra_Ds;
        if (!d.active() || i.row() < 0 || i.row() >= d.recordCount())
            return;
        auto deger = [&](const char* ad) {
            db::Field* a = d.findField(QString::fromLatin1(ad));
            return a ? d.fieldValue(i.row(), a->index()) : QVariant();
        };
        const TAracAraRenk r =
            AracAraSatirRengi(form_->PtsModu, deger("PTS_DURUM"), deger("BLYEKODU"), deger("ABONE").toString());
        o->backgroundBrush = r.Zemin;
        o->palette.setColor(QPalette::Text, r.Yazi);
    }

private:
    TA_AracAraF* form_;
};

} // namespace

// Checks run in this order: in PTS mode an entry not yet approved (PTS_DURUM null or other than 2)
// is red, then a subscriber is red in either mode, then a row with a BLYEKODU value is green, and
// any other row is cream. In PTS mode, PTS_DURUM 2 with ABONE "0" and a null BLYEKODU gives cream.
TAracAraRenk AracAraSatirRengi(bool PtsModu, const QVariant& PtsDurum, const QVariant& YediEminKodu,
                               const QString& Abone) {
    const TAracAraRenk kirmizi{QColor(255, 0, 0), QColor(Qt::white)};
    if (PtsModu && (PtsDurum.isNull() || PtsDurum.toInt() != 2))
        return kirmizi;
    if (Abone == QLatin1String("1"))
        return kirmizi;
    if (!YediEminKodu.isNull())
        return {QColor(210, 252, 186), QColor(Qt::black)};
    return {QColor(255, 243, 206), QColor(Qt::black)};
}

TAracAraSorgusu AracAraSorgusuOlustur(const TAracAraFiltre& f) {
    TAracAraSorgusu s;
    QTime saat1, saat2;
    const SaatDurumu d1 = saatOku(f.Saat1, saat1);
    const SaatDurumu d2 = saatOku(f.Saat2, saat2);
    // The first invalid box wins, and HataliSaat names it (1 or 2) for the caller's message. Sql
    // stays empty then.
    if (d1 == SaatDurumu::Hatali) {
        s.HataliSaat = 1;
        return s;
    }
    if (d2 == SaatDurumu::Hatali) {
        s.HataliSaat = 2;
        return s;
    }
    // The upper bound takes in every moment of its last minute.
    saat2 = saat2.isValid() ? QTime(saat2.hour(), saat2.minute(), 59, 999) : saat2;

    // An upper time of 17:30 has become 17:30:59.999 above, so an entry at 17:30:42 still passes
    // the "<=" test.
    QStringList l;
    l << QStringLiteral("SELECT * FROM HAREKET");
    // "+0" keeps the primary key's index out of the plan: every key is
    // above 0, and the movement state's index is the one that narrows.
    l << QStringLiteral("WHERE BLHRKKODU+0>0");
    // State 'O' is the exited state elsewhere in this dialog, so it is shown only when PTS mode
    // asks for exited vehicles too.
    if (f.PtsModu && f.CikanlarDahil)
        l << QStringLiteral("AND ARACDURUM IN ('I','O')");
    else
        l << QStringLiteral("AND ARACDURUM IN ('I','B')");
    if (f.PtsModu) {
        l << QStringLiteral("AND PTS_DURUM IS NOT NULL");
        // A single record code limits the list to that one movement; ptsOnaySonrasi then closes
        // the dialog after the approval.
        if (f.TekKayitKodu != 0) {
            l << QStringLiteral("AND BLHRKKODU=:TEKKOD");
            s.Parametreler.push_back({QStringLiteral("TEKKOD"), f.TekKayitKodu});
        }
    } else {
        // Outside PTS mode, rows whose PTS state is set but not 2 are left out.
        l << QStringLiteral("AND (PTS_DURUM IS NULL OR PTS_DURUM=2)");
    }
    // The search text is trimmed and upper-cased the Turkish way, then LIKE-escaped and wrapped in
    // "%", so "34ab" matches any plate containing "34AB".
    if (!f.Arama.trimmed().isEmpty()) {
        l << QStringLiteral("AND PLAKA LIKE ") + db::textParam(QStringLiteral("ARAMA")) + QLatin1String(db::kLikeEscape);
        s.Parametreler.push_back({QStringLiteral("ARAMA"), QStringLiteral("%") +
                                                               db::likeText(TurkceBuyukYaz(f.Arama.trimmed())) +
                                                               QStringLiteral("%")});
    }
    // Exited movements too: the entry time is what narrows then.
    const bool cikanlarla = f.PtsModu && f.CikanlarDahil;
    // Only a whole time bounds; Yok passes an invalid QTime, so only the date bounds then. Index
    // use is allowed only when exited movements are included.
    girisSiniri(l, s, 1, QStringLiteral(">"), f.Tarih1, d1 == SaatDurumu::Tam ? saat1 : QTime(), cikanlarla);
    girisSiniri(l, s, 2, QStringLiteral("<"), f.Tarih2, d2 == SaatDurumu::Tam ? saat2 : QTime(), cikanlarla);
    // Newest first through the descending entry index, from the newest row.
    if (f.PtsModu)
        l << QStringLiteral("ORDER BY GIRISTARIHI DESC, GIRISSAATI DESC");
    else if (!f.Siralama.isEmpty())
        l << QStringLiteral("ORDER BY ") + siralamaIfadesi(f.Siralama);
    // The clauses are joined line by line into one statement.
    s.Sql = l.join(QLatin1Char('\n'));
    return s;
}

// ---------------------------------------------------------------------------

TA_AracAraF::TA_AracAraF(TKayitPenceresi& AnaPencere, QWidget* Ust)
    : QDialog(Ust), HareketAra_Ds(D_Genel->Vandrel_DB, D_Genel->Vandrel_Tr, QStringLiteral("HareketAra_Ds")),
      pencere_(AnaPencere) {
    setObjectName(QStringLiteral("A_AracAraF"));
    // The empty filter's query gives the dataset a select until Hazirla runs the real filter.
    HareketAra_Ds.setSelectSql(AracAraSorgusuOlustur({}).Sql);
    HareketAra_Ds.setReadOnly(true);
    // Calculated display fields; calcFields fills them for each record.
    HareketAra_Ds.addField(QStringLiteral("ABONESTR"), db::FieldType::String, 10, true);
    HareketAra_Ds.addField(QStringLiteral("YIKAMA_STR"), db::FieldType::String, 10, true);
    HareketAra_Ds.props(QStringLiteral("EKUCRET")).displayFormat = QStringLiteral(",0.##");
    HareketAra_Ds.onCalcFields = [this](Ds& d) { calcFields(d); };
    // satirDegisti does nothing outside PTS mode.
    HareketAra_Ds.afterScroll = [this](Ds&) { satirDegisti(); };

    auto* kok = new QVBoxLayout(this);
    auto* baslik = new TMVFormHeader(this, QStringLiteral("Parktaki Araçlar"));
    baslik->setObjectName(QStringLiteral("MVFormHeader1"));
    kok->addWidget(baslik);

    // Search.
    auto* arama = new QGridLayout;
    kok->addLayout(arama);
    arama->addWidget(new QLabel(QStringLiteral("Plaka"), this), 0, 0);
    EditArama = new QLineEdit(this);
    EditArama->setObjectName(QStringLiteral("EditArama"));
    arama->addWidget(EditArama, 0, 1);
    arama->addWidget(new QLabel(QStringLiteral("Giriş Tarihi"), this), 0, 2);
    auto tarihKutusu = [this](const QString& ad) {
        auto* e = new QLineEdit(this);
        e->setObjectName(ad);
        // The masks' blank texts are what tarihOku and saatOku read as no value.
        e->setInputMask(QStringLiteral("99.99.9999"));
        e->setFixedWidth(100);
        return e;
    };
    auto saatKutusu = [this](const QString& ad) {
        auto* e = new QLineEdit(this);
        e->setObjectName(ad);
        e->setInputMask(QStringLiteral("99:99"));
        e->setFixedWidth(60);
        return e;
    };
    EditTarih1 = tarihKutusu(QStringLiteral("EditTarih1"));
    EditSaat1 = saatKutusu(QStringLiteral("EditSaat1"));
    EditTarih2 = tarihKutusu(QStringLiteral("EditTarih2"));
    EditSaat2 = saatKutusu(QStringLiteral("EditSaat2"));
    arama->addWidget(EditTarih1, 0, 3);
    arama->addWidget(EditSaat1, 0, 4);
    arama->addWidget(new QLabel(QStringLiteral("-"), this), 0, 5);
    arama->addWidget(EditTarih2, 0, 6);
    arama->addWidget(EditSaat2, 0, 7);
    auto* filtrele = new QPushButton(QStringLiteral("Filtrele (F2)"), this);
    filtrele->setObjectName(QStringLiteral("ButtonFiltrele"));
    auto* hepsi = new QPushButton(QStringLiteral("Hepsi (F3)"), this);
    hepsi->setObjectName(QStringLiteral("ButtonHepsi"));
    auto* temizle = new QPushButton(QStringLiteral("Temizle"), this);
    temizle->setObjectName(QStringLiteral("ButtonTemizle"));
    // Without autoDefault, Enter in a box does not click a button; Enter in the plate box is
    // handled at the end of the constructor.
    for (QPushButton* b : {filtrele, hepsi, temizle})
        b->setAutoDefault(false);
    arama->addWidget(filtrele, 0, 8);
    arama->addWidget(hepsi, 0, 9);
    arama->addWidget(temizle, 0, 10);
    arama->setColumnStretch(1, 1);
    CheckCikanlar = new QCheckBox(QStringLiteral("Çıkış Yapan Araçları da Göster"), this);
    CheckCikanlar->setObjectName(QStringLiteral("CheckCikanlar"));
    // Hidden until Hazirla shows it in PTS mode; Filtre reads it only while visible.
    CheckCikanlar->hide();
    arama->addWidget(CheckCikanlar, 1, 0, 1, 4);
    connect(filtrele, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { IQGrapFiltreleClick(); }); });
    connect(hepsi, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { IQGrapHepsiClick(); }); });
    connect(temizle, &QPushButton::clicked, this, [this] { IQGrapTemizleClick(); });

    // PTS page.
    PanelPts = new QWidget(this);
    PanelPts->setObjectName(QStringLiteral("PanelPts"));
    {
        auto* h = new QHBoxLayout(PanelPts);
        h->addWidget(new QLabel(QStringLiteral("Plaka"), PanelPts));
        EditPtsPlaka = new QLineEdit(PanelPts);
        EditPtsPlaka->setObjectName(QStringLiteral("EditPtsPlaka"));
        h->addWidget(EditPtsPlaka, 1);
        ButtonOnayla = new QPushButton(QStringLiteral("Onayla"), PanelPts);
        ButtonOnayla->setObjectName(QStringLiteral("ButtonOnayla"));
        ButtonOnayla->setAutoDefault(false);
        h->addWidget(ButtonOnayla);
        connect(ButtonOnayla, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ButtonOnaylaClick(); }); });
        // A manual edit paints the plate box red until satirDegisti clears the style on the next
        // row change.
        connect(EditPtsPlaka, &QLineEdit::textEdited, this, [this] {
            EditPtsPlaka->setStyleSheet(QStringLiteral("QLineEdit { background: red; color: white; }"));
        });
        auto resim = [this](const char* Ad) {
            auto* l = new QLabel(PanelPts);
            l->setObjectName(QString::fromLatin1(Ad));
            l->setFixedSize(240, 180);
            l->setScaledContents(true);
            l->setFrameShape(QFrame::StyledPanel);
            // A double click on a picture offers to save it as a JPEG file.
            l->installEventFilter(new TCiftTiklama(l, [this, l] { ui::runGuarded([this, l] { PtsResmiKaydet(l); }); }));
            return l;
        };
        ImagePtsGiris = resim("ImagePtsGiris");
        ImagePtsCikis = resim("ImagePtsCikis");
        h->addWidget(ImagePtsGiris);
        h->addWidget(ImagePtsCikis);
    }
    PanelPts->hide();
    kok->addWidget(PanelPts);

    // The list.
    DBGrid1 = new TMVRXDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setItemDelegate(new RenkDelegesi(this));
    DBGrid1->setDataSet(&HareketAra_Ds);
    DBGrid1->addColumn(QStringLiteral("ABONESTR"), QStringLiteral("Abone"), 60);
    DBGrid1->addColumn(QStringLiteral("PLAKA"), QStringLiteral("Plaka"), 110);
    DBGrid1->addColumn(QStringLiteral("GIRISTARIHI"), QStringLiteral("Giriş Tarihi"), 90);
    DBGrid1->addColumn(QStringLiteral("GIRISSAATI"), QStringLiteral("Giriş Saati"), 80);
    DBGrid1->addColumn(QStringLiteral("CIKISSAATI"), QStringLiteral("Çıkış Saati"), 80);
    DBGrid1->addColumn(QStringLiteral("YIKAMA_STR"), QStringLiteral("Yıkama"), 60);
    DBGrid1->addColumn(QStringLiteral("EKUCRET"), QStringLiteral("Ek Ücret"), 80);
    kok->addWidget(DBGrid1, 1);
    // A double click on a row starts the exit of that vehicle.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::runGuarded([this] { ButtonCikisClick(); }); });
    // A header click sorts by that field; calculated fields such as ABONESTR have no column in
    // HAREKET and are skipped.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (db::Field* a = DBGrid1->columnField(i); a && !a->calculated())
                SiralamaDegistir(a->name());
        });
    });

    // Actions.
    PanelIslem = new QWidget(this);
    PanelIslem->setObjectName(QStringLiteral("PanelIslem"));
    {
        auto* h = new QHBoxLayout(PanelIslem);
        ButtonIptal = new QPushButton(QStringLiteral("İptal               F11"), PanelIslem);
        ButtonIptal->setObjectName(QStringLiteral("ButtonIptal"));
        ButtonEkUcret = new QToolButton(PanelIslem);
        ButtonEkUcret->setObjectName(QStringLiteral("ButtonEkUcret"));
        ButtonEkUcret->setText(QStringLiteral("Ek Ücret İşle  F10"));
        // The button's main part runs the extra charge, and its arrow opens PopupEkUcret.
        ButtonEkUcret->setPopupMode(QToolButton::MenuButtonPopup);
        ButtonCikis = new QPushButton(QStringLiteral("Çıkış Yap         F8"), PanelIslem);
        ButtonCikis->setObjectName(QStringLiteral("ButtonCikis"));
        MvWinButtonDEGISTIR = new QPushButton(QStringLiteral("Bilgi Değiştir    F9"), PanelIslem);
        MvWinButtonDEGISTIR->setObjectName(QStringLiteral("MvWinButtonDEGISTIR"));
        for (QPushButton* b : {ButtonIptal, ButtonCikis, MvWinButtonDEGISTIR})
            b->setAutoDefault(false);
        h->addWidget(ButtonIptal);
        h->addWidget(ButtonEkUcret);
        h->addStretch(1);
        h->addWidget(MvWinButtonDEGISTIR);
        h->addWidget(ButtonCikis);
        connect(ButtonIptal, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ButtonIptalClick(); }); });
        connect(ButtonCikis, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ButtonCikisClick(); }); });
        connect(MvWinButtonDEGISTIR, &QPushButton::clicked, this,
                [this] { ui::runGuarded([this] { MvWinButtonDEGISTIRClick(); }); });
        connect(ButtonEkUcret, &QToolButton::clicked, this,
                [this] { ui::runGuarded([this] { MenuExtraUcretClick(); }); });
    }
    PanelIslem->hide();
    kok->addWidget(PanelIslem);
    PanelTamam = new QWidget(this);
    PanelTamam->setObjectName(QStringLiteral("PanelTamam"));
    {
        auto* h = new QHBoxLayout(PanelTamam);
        h->addStretch(1);
        auto* tamam = new QPushButton(QStringLiteral("Tamam"), PanelTamam);
        tamam->setObjectName(QStringLiteral("ButtonTamam"));
        auto* vazgec = new QPushButton(QStringLiteral("Vazgeç"), PanelTamam);
        vazgec->setObjectName(QStringLiteral("ButtonVazgec"));
        tamam->setAutoDefault(false);
        vazgec->setAutoDefault(false);
        h->addWidget(tamam);
        h->addWidget(vazgec);
        // When no action panel is shown, Tamam also runs the exit of the chosen row.
        connect(tamam, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ButtonCikisClick(); }); });
        connect(vazgec, &QPushButton::clicked, this, &QDialog::close);
    }
    kok->addWidget(PanelTamam);

    // Status line: the row count and "?" (F6).
    auto* durum = new QHBoxLayout;
    durum->addWidget(new QLabel(QStringLiteral("Kayıt Sayısı"), this));
    LabelKayitSayisi = new QLabel(this);
    LabelKayitSayisi->setObjectName(QStringLiteral("LabelKayitSayisi"));
    durum->addWidget(LabelKayitSayisi);
    auto* say = new QPushButton(QStringLiteral("?"), this);
    say->setObjectName(QStringLiteral("ButtonSay"));
    say->setAutoDefault(false);
    say->setFixedWidth(28);
    connect(say, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { KayitSayisiGoster(); }); });
    durum->addWidget(say);
    durum->addStretch(1);
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("ButtonKapat"));
    kapat->setAutoDefault(false);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);
    durum->addWidget(kapat);
    kok->addLayout(durum);

    // The charge items and the grid's menu.
    PopupEkUcret = new QMenu(this);
    PopupEkUcret->setObjectName(QStringLiteral("PopupEkUcret"));
    const char* const yikamalar[] = {"İç Yıkama Ekle", "Dış Yıkama Ekle", "İç-Dış Yıkama Ekle"};
    // Menu item t sets kYikamaAlanlari[t] through MenuIcYikamaClick.
    for (int t = 0; t < 3; ++t) {
        QAction* a = PopupEkUcret->addAction(QString::fromUtf8(yikamalar[t]));
        a->setObjectName(QStringLiteral("MenuYikama%1").arg(t));
        connect(a, &QAction::triggered, this, [this, t] { ui::runGuarded([this, t] { MenuIcYikamaClick(t); }); });
    }
    QAction* extra = PopupEkUcret->addAction(QStringLiteral("Extra Ücret İşle"));
    extra->setObjectName(QStringLiteral("MenuExtraUcret"));
    connect(extra, &QAction::triggered, this, [this] { ui::runGuarded([this] { MenuExtraUcretClick(); }); });
    QAction* sifirla = PopupEkUcret->addAction(QStringLiteral("Ek Ücretlerin Tümünü Sıfırla"));
    sifirla->setObjectName(QStringLiteral("MenuEkUcretSifirla"));
    connect(sifirla, &QAction::triggered, this, [this] { ui::runGuarded([this] { MenuEkUcretSifirlaClick(); }); });
    PopupEkUcret->setTitle(QStringLiteral("Ek Ücret İşle"));
    ButtonEkUcret->setMenu(PopupEkUcret);

    PopupGrid = new QMenu(this);
    PopupGrid->setObjectName(QStringLiteral("PopupGrid"));
    connect(PopupGrid->addAction(QStringLiteral("Çıkış Yap")), &QAction::triggered, this,
            [this] { ui::runGuarded([this] { ButtonCikisClick(); }); });
    connect(PopupGrid->addAction(QStringLiteral("Bilgi Değiştir")), &QAction::triggered, this,
            [this] { ui::runGuarded([this] { MvWinButtonDEGISTIRClick(); }); });
    PopupGrid->addMenu(PopupEkUcret);
    connect(PopupGrid->addAction(QStringLiteral("İptal")), &QAction::triggered, this,
            [this] { ui::runGuarded([this] { ButtonIptalClick(); }); });
    if (pencere_.GridMenusu()) {
        PopupGrid->addSeparator();
        // Copies of the main window's grid menu, acting on this grid.
        for (QAction* a : pencere_.GridMenusu()->actions()) {
            if (a->isSeparator()) {
                PopupGrid->addSeparator();
                continue;
            }
            QAction* k = PopupGrid->addAction(a->icon(), a->text());
            QPointer<QAction> asil(a);
            connect(k, &QAction::triggered, this, [this, asil] {
                pencere_.GridMenusuHedefi(DBGrid1);
                if (asil)
                    asil->trigger();
            });
        }
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The target grid is set before the menu opens, so the copied actions act on DBGrid1.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        pencere_.GridMenusuHedefi(DBGrid1);
        PopupGrid->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    // Enter in the search box exits the current row, and Enter in the PTS plate box saves the
    // plate fix.
    connect(EditArama, &QLineEdit::returnPressed, this, [this] { ui::runGuarded([this] { ButtonCikisClick(); }); });
    connect(EditPtsPlaka, &QLineEdit::returnPressed, this, [this] { ui::runGuarded([this] { PtsPlakaDuzelt(); }); });
    resize(900, 600);
}

TA_AracAraF::~TA_AracAraF() {
    // The grid is detached before the dataset closes.
    DBGrid1->setDataSet(nullptr);
    HareketAra_Ds.close();
}

// Call after IslemModu, PtsModu and TekKayitKodu are set, as AracAraGoster does. It picks the
// panels and buttons for those modes, starts PTS mode at the program date as the lower bound, and
// runs the first filter.
void TA_AracAraF::Hazirla() {
    pencere_.FormAyar(this, nullptr, 31);
    setWindowTitle(PtsModu ? QStringLiteral("PTS Kontrol") : QStringLiteral("Parktaki Araçlar"));
    if (auto* b = findChild<TMVFormHeader*>(QStringLiteral("MVFormHeader1")))
        b->SetTitle(windowTitle());
    pencere_.RaporGridSakla(DBGrid1);
    PanelIslem->setVisible(IslemModu);
    PanelTamam->setVisible(!IslemModu);
    if (IslemModu) {
        ButtonIptal->setVisible(PersonelModu != QLatin1String("C"));
        ButtonEkUcret->setVisible(PersonelModu != QLatin1String("G"));
    }
    PanelPts->setVisible(PtsModu);
    CheckCikanlar->setVisible(PtsModu);
    if (PtsModu)
        EditTarih1->setText(ProgramTarihi.toString(QStringLiteral("dd.MM.yyyy")));
    IQGrapFiltreleClick();
    EditArama->clear();
    EditArama->setFocus();
}

TAracAraFiltre TA_AracAraF::Filtre() const {
    TAracAraFiltre f;
    f.PtsModu = PtsModu;
    f.CikanlarDahil = CheckCikanlar->isVisible() && CheckCikanlar->isChecked();
    f.TekKayitKodu = TekKayitKodu;
    f.Arama = EditArama->text();
    f.Tarih1 = tarihOku(EditTarih1);
    f.Tarih2 = tarihOku(EditTarih2);
    f.Saat1 = EditSaat1->text();
    f.Saat2 = EditSaat2->text();
    // The sort is the chosen column, with " DESC" added when descending.
    f.Siralama = siralama_.isEmpty() ? QString() : siralama_ + (siralamaAzalan_ ? QStringLiteral(" DESC") : QString());
    return f;
}

// A bad time box reports the error, sets focus to that box and leaves the dataset as it was.
// Otherwise scope guards give back the cursor and the controls even if opening throws. The row
// count is shown only once all rows are fetched and is left blank until F6 or "?".
bool TA_AracAraF::IQGrapFiltreleClick() {
    const TAracAraSorgusu s = AracAraSorgusuOlustur(Filtre());
    if (s.HataliSaat != 0) {
        KosulluHata(true, QStringLiteral("Saati SS:DD biçiminde tam olarak giriniz."), 1,
                    s.HataliSaat == 1 ? EditSaat1 : EditSaat2);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto imlec = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    {
        HareketAra_Ds.disableControls();
        auto bagla = qScopeGuard([this] { HareketAra_Ds.enableControls(); });
        HareketAra_Ds.close();
        HareketAra_Ds.setSelectSql(s.Sql);
        for (const auto& [ad, deger] : s.Parametreler)
            HareketAra_Ds.setParam(ad, deger);
        HareketAra_Ds.open();
    }
    LabelKayitSayisi->setText(HareketAra_Ds.allFetched() ? QString::number(HareketAra_Ds.recordCount())
                                                          : QString());
    satirDegisti();
    return true;
}

void TA_AracAraF::IQGrapTemizleClick() {
    // Only clears the boxes; the list changes at the next filter.
    for (QLineEdit* e : {EditArama, EditTarih1, EditTarih2, EditSaat1, EditSaat2})
        e->clear();
}

void TA_AracAraF::IQGrapHepsiClick() {
    IQGrapTemizleClick();
    IQGrapFiltreleClick();
}

void TA_AracAraF::KayitSayisiGoster() {
    if (!HareketAra_Ds.active())
        return;
    // Fetches every remaining row to get the full count.
    HareketAra_Ds.fetchAll();
    LabelKayitSayisi->setText(QString::number(HareketAra_Ds.recordCount()));
}

void TA_AracAraF::SiralamaDegistir(const QString& Alan) {
    // The name reaches the ORDER BY text word for word, so only plain upper-case column names
    // pass. A second click on the same column flips the direction, and a new column starts
    // ascending: PLAKA twice gives "PLAKA || '' DESC".
    static const QRegularExpression ad(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    if (!ad.match(Alan).hasMatch())
        return;
    if (siralama_ == Alan)
        siralamaAzalan_ = !siralamaAzalan_;
    else
        siralamaAzalan_ = false;
    siralama_ = Alan;
    IQGrapFiltreleClick();
}

void TA_AracAraF::calcFields(Ds& ds) {
    QString abone;
    // A BLYEKODU above 0 wins over ABONE. For washes, the first column holding "1" wins, in the
    // order inside, outside, both.
    if (sayi(ds, "BLYEKODU") > 0)
        abone = QStringLiteral("Y.Emin");
    else if (metin(ds, "ABONE") == QLatin1String("1"))
        abone = QStringLiteral("Abone");
    ds.fieldByName(QStringLiteral("ABONESTR")).setValue(abone);
    QString yikama = QStringLiteral("Yok");
    if (metin(ds, "ICYIKAMA") == QLatin1String("1"))
        yikama = QStringLiteral("İç");
    else if (metin(ds, "DISYIKAMA") == QLatin1String("1"))
        yikama = QStringLiteral("Dış");
    else if (metin(ds, "ICDISYIKAMA") == QLatin1String("1"))
        yikama = QStringLiteral("İç-Dış");
    ds.fieldByName(QStringLiteral("YIKAMA_STR")).setValue(yikama);
}

// Clears the plate box and its red style for the new row. Onayla is shown only for a row not yet
// approved, the entry ("G") and exit ("C") pictures are loaded, and the plate is put in the box
// selected so typing replaces it.
void TA_AracAraF::satirDegisti() {
    if (!PtsModu)
        return;
    EditPtsPlaka->clear();
    EditPtsPlaka->setStyleSheet(QString());
    const bool dolu = HareketAra_Ds.active() && !HareketAra_Ds.isEmpty();
    ButtonOnayla->setVisible(dolu && HareketAra_Ds.fieldByName(QStringLiteral("PTS_DURUM")).asInteger() != 2);
    ImagePtsGiris->clear();
    ImagePtsCikis->clear();
    if (dolu && sayi(HareketAra_Ds, "BLHRKKODU") > 0) {
        if (TPlakaResim* r = pencere_.PlakaResimleri()) {
            r->PlakaResmiGoster(HareketAra_Ds, ImagePtsGiris, QString(), QStringLiteral("G"));
            r->PlakaResmiGoster(HareketAra_Ds, ImagePtsCikis, QString(), QStringLiteral("C"));
        }
        EditPtsPlaka->setText(metin(HareketAra_Ds, "PLAKA"));
        EditPtsPlaka->selectAll();
    }
}

void TA_AracAraF::PtsResmiKaydet(QLabel* Resim) {
    // Only a shown picture is saved; an empty file name means the user cancelled.
    if (Resim->pixmap().isNull())
        return;
    const QString dosya = ui::KaydetmeDosyasiSor(this, QStringLiteral("Resmi Kaydet"), QStringLiteral("jpg"),
                                                 QStringLiteral("JPEG Dosyaları (*.jpg)"));
    if (dosya.isEmpty())
        return;
    KosulluHata(!Resim->pixmap().save(dosya, "JPG"), QStringLiteral("%1 kaydedilemedi.").arg(dosya), 1, nullptr);
}

double TA_AracAraF::seciliKod() {
    // The empty or closed list check comes before the key of the current row is read.
    KosulluHata(!HareketAra_Ds.active() || HareketAra_Ds.isEmpty(), kListeBos, 1, DBGrid1);
    return sayi(HareketAra_Ds, "BLHRKKODU");
}

bool TA_AracAraF::hareketiAc(double Kod) {
    // The key goes as whole-number text, 1234.0 giving "1234"; the result decides whether the
    // calling action goes on.
    return TAracIslem::HareketSorgula(QStringLiteral("BLHRKKODU"), QString::number(static_cast<qint64>(Kod)));
}

bool TA_AracAraF::secileniAc(const char* Yetki) {
    // A null right name skips the rights check; the row check still runs.
    if (Yetki)
        yetki(Yetki);
    return hareketiAc(seciliKod());
}

void TA_AracAraF::IslemSonrasi() {
    // With this setting on, each finished action closes the dialog; otherwise the list is
    // refreshed and the count updated.
    if (ProgramOturumu().AyarAcik(QStringLiteral("PARKIMDAKIARACLAR_ISLEMSONUNDAKAPAT"))) {
        close();
        return;
    }
    if (HareketAra_Ds.active())
        D_Genel->DataSetYenile(HareketAra_Ds);
    LabelKayitSayisi->setText(HareketAra_Ds.allFetched() ? QString::number(HareketAra_Ds.recordCount())
                                                          : QString());
}

// ---------------------------------------------------------------- actions

void TA_AracAraF::ButtonCikisClick() {
    // Needs the exit right, a row, a vehicle not already in state 'O' and a readable plate. A wash
    // message left by MenuIcYikamaClick leads the question. Any answer but Yes refreshes the list
    // and stops, so a wash already posted stays on the movement.
    yetki("ARACCIKIS");
    seciliKod();
    KosulluHata(metin(HareketAra_Ds, "ARACDURUM") == QLatin1String("O"), QStringLiteral("Bu araç zaten çıkış yapmış."),
                1, DBGrid1);
    const QString plaka = metin(HareketAra_Ds, "PLAKA");
    KosulluHata(plaka == QLatin1String("OKUNAMADI"), QStringLiteral("Bu aracın plakası düzgün kaydedilmemiş."), 1,
                DBGrid1);
    const QString soru = (YikamaMesaji.isEmpty() ? QString() : YikamaMesaji + QStringLiteral("\r\n")) + plaka +
                         QStringLiteral(" Plaka nolu aracın çıkışı yapılsın mı?");
    if (SoruKutusu(soru, MB_ICONQUESTION, MB_DEFBUTTON1) != IDYES) {
        D_Genel->DataSetYenile(HareketAra_Ds);
        return;
    }
    // The exit runs as the operator's Enter in the main window's plate box:
    // the same checks, the payment screen, the barrier and the receipt.
    pencere_.PlakaIleIslemYap(plaka);
    pencere_.GirisPaneliTemizle();
    IslemSonrasi();
}

void TA_AracAraF::ButtonIptalClick() {
    // The state is checked on the list row first and again on the reopened movement below.
    yetki("IPTALETME");
    const double kod = seciliKod();
    const QString kIptalEdilemez = QStringLiteral("Çıkış yapan araç işlemi iptal edilemez.");
    KosulluHata(metin(HareketAra_Ds, "ARACDURUM") == QLatin1String("O"), kIptalEdilemez, 1, DBGrid1);
    if (!hareketiAc(kod))
        return;
    db::DataSet& h = D_Genel->Hareket_Ds;
    // Another workstation may have let the vehicle out meanwhile.
    KosulluHata(metin(h, "ARACDURUM") == QLatin1String("O"), kIptalEdilemez, 1, DBGrid1);
    const QString plaka = metin(h, "PLAKA");
    if (EvetHayirSor(plaka + QStringLiteral("\r\nPlaka nolu aracın giriş çıkış işlemini iptal etmek istiyor musunuz")) !=
        IDYES)
        return;
    // The fee for the movement's fee type is taken before the edit. The movement is then closed at
    // the program date and time with that total, 0 paid and payment type -2.
    const double ucret = static_cast<double>(pencere_.UcretHesapla(nullptr, sayi(h, "UCR_TURU")));
    hareketiAc(kod);
    h.edit();
    h.fieldByName(QStringLiteral("CIKISTARIHI")).setValue(ProgramTarihi);
    h.fieldByName(QStringLiteral("CIKISSAATI")).setValue(ProgramSaati);
    h.fieldByName(QStringLiteral("ARACDURUM")).setValue(QStringLiteral("O"));
    h.fieldByName(QStringLiteral("TOPLAMUCRET")).setValue(ucret);
    h.fieldByName(QStringLiteral("ODENEN")).setValue(0);
    h.fieldByName(QStringLiteral("ODEMETURU")).setValue(-2);
    h.post();
    IslemSonrasi();
}

void TA_AracAraF::MvWinButtonDEGISTIRClick() {
    if (!secileniAc(nullptr))
        return;
    // The global flag is true only while the payment screen is open; the guard clears it even if
    // the screen throws.
    BilgiDegistirmeModu = true;
    {
        auto bitir = qScopeGuard([] { BilgiDegistirmeModu = false; });
        OdemeEkraniGoster(true, QStringLiteral("Araç Bilgi Değişikliği"));
    }
    pencere_.GirisPaneliTemizle();
    IslemSonrasi();
}

void TA_AracAraF::MenuIcYikamaClick(int Tur) {
    // A message from an earlier wash is dropped before the rights and row checks.
    YikamaMesaji.clear();
    if (!secileniAc("ARACCIKIS"))
        return;
    db::DataSet& h = D_Genel->Hareket_Ds;
    h.edit();
    // All wash columns are cleared first, so exactly one ends up "1". Tur is clamped to 0..2, so
    // an out-of-range value picks the nearest item.
    yikamalariSifirla(h);
    static const char* const mesaj[] = {"İç yıkama ücreti eklendi.", "Dış yıkama ücreti eklendi.",
                                        "İç Dış yıkama ücreti eklendi."};
    const int t = std::clamp(Tur, 0, 2);
    h.fieldByName(QString::fromLatin1(kYikamaAlanlari[t])).setValue(QStringLiteral("1"));
    YikamaMesaji = QString::fromUtf8(mesaj[t]);
    h.post();
    // The message lives only for this exit question and is cleared whether or not the exit is
    // made.
    auto temizle = qScopeGuard([this] { YikamaMesaji.clear(); });
    ButtonCikisClick();
}

void TA_AracAraF::MenuExtraUcretClick() {
    if (!secileniAc("EKUCRET"))
        return;
    auto* f = new TK_EkUcretF(&pencere_, this);
    // The dialog is deleted once its modal run ends, even if ModalGoster throws.
    auto sil = qScopeGuard([f] { delete f; });
    ModalGoster(f);
    IslemSonrasi();
}

void TA_AracAraF::MenuEkUcretSifirlaClick() {
    // Needs the reset right, a row and a Yes before the movement is opened; then every wash and
    // EKUCRET go to 0 in one post.
    yetki("EKUCRETSIFIRLA");
    const double kod = seciliKod();
    if (EvetHayirSor(QStringLiteral("Ek ücretlerin tümünü sıfırlamak istiyor musunuz ?")) != IDYES)
        return;
    if (!hareketiAc(kod))
        return;
    db::DataSet& h = D_Genel->Hareket_Ds;
    h.edit();
    yikamalariSifirla(h);
    h.fieldByName(QStringLiteral("EKUCRET")).setValue(0);
    h.post();
    IslemSonrasi();
}

void TA_AracAraF::PtsPlakaDuzelt() {
    // An empty or unreadable plate is ignored without a message. ABONE becomes "1" unless
    // AboneKontrol returns -1. A second statement writes the plate again and approves the entry if
    // the listed row was not yet approved, and each statement is committed on its own.
    const QString plaka = TurkceBuyukYaz(EditPtsPlaka->text().trimmed());
    if (plaka.isEmpty() || plaka == QLatin1String("OKUNAMADI"))
        return;
    const double kod = seciliKod();
    double kalan = 0;
    const int durum = pencere_.AboneKontrol(plaka, kalan);
    sqlCalistir(QStringLiteral("UPDATE HAREKET SET ABONE=:A, PLAKA=:P WHERE BLHRKKODU=:K"),
                {{QStringLiteral("A"), durum != -1 ? QStringLiteral("1") : QStringLiteral("0")},
                 {QStringLiteral("P"), plaka},
                 {QStringLiteral("K"), kod}});
    if (HareketAra_Ds.fieldByName(QStringLiteral("PTS_DURUM")).asInteger() == 2)
        sqlCalistir(QStringLiteral("UPDATE HAREKET SET PLAKA=:P WHERE BLHRKKODU=:K"),
                    {{QStringLiteral("P"), plaka}, {QStringLiteral("K"), kod}});
    else
        sqlCalistir(QStringLiteral("UPDATE HAREKET SET PTS_DURUM=2, PLAKA=:P WHERE BLHRKKODU=:K"),
                    {{QStringLiteral("P"), plaka}, {QStringLiteral("K"), kod}});
    // Focus returns to the grid only while the dialog stays open.
    if (ptsOnaySonrasi())
        DBGrid1->setFocus();
}

void TA_AracAraF::ButtonOnaylaClick() {
    // Approves with the plate as typed, upper-cased; unlike PtsPlakaDuzelt it leaves ABONE
    // unchanged.
    const double kod = seciliKod();
    const QString plaka = TurkceBuyukYaz(EditPtsPlaka->text().trimmed());
    KosulluHata(plaka == QLatin1String("OKUNAMADI"), QStringLiteral("Bu aracın plakası düzgün kaydedilmemiş."), 1,
                EditPtsPlaka);
    sqlCalistir(QStringLiteral("UPDATE HAREKET SET PTS_DURUM=2, PLAKA=:P WHERE BLHRKKODU=:K"),
                {{QStringLiteral("P"), plaka}, {QStringLiteral("K"), kod}});
    ptsOnaySonrasi();
}

bool TA_AracAraF::ptsOnaySonrasi() {
    // In single-record mode the dialog closes after the approval, and false tells the caller not
    // to touch its controls.
    if (TekKayitKodu != 0) {
        close();
        return false;
    }
    D_Genel->DataSetYenile(HareketAra_Ds);
    satirDegisti();
    return true;
}

void TA_AracAraF::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    const bool alt = e->modifiers() & Qt::AltModifier;
    std::function<void()> is;
    // F10 and F11 act only when Hazirla left their buttons shown in action mode, and F4 acts only
    // in PTS mode. Enter and Return are swallowed so they never reach QDialog; all other keys, Esc
    // included, go to QDialog.
    if (k == Qt::Key_F2)
        is = [this] { IQGrapFiltreleClick(); };
    else if (k == Qt::Key_F3)
        is = [this] { IQGrapHepsiClick(); };
    else if (alt && k == Qt::Key_T)
        is = [this] { IQGrapTemizleClick(); };
    else if (k == Qt::Key_F4 && PtsModu)
        is = [this] { EditPtsPlaka->setFocus(); };
    else if (k == Qt::Key_F6)
        is = [this] { KayitSayisiGoster(); };
    else if (k == Qt::Key_F8)
        is = [this] { ButtonCikisClick(); };
    else if (k == Qt::Key_F9)
        is = [this] { MvWinButtonDEGISTIRClick(); };
    else if (k == Qt::Key_F10 && (!IslemModu || !ButtonEkUcret->isHidden()))
        is = [this] { MenuExtraUcretClick(); };
    else if (k == Qt::Key_F11 && (!IslemModu || !ButtonIptal->isHidden()))
        is = [this] { ButtonIptalClick(); };
    if (is) {
        ui::runGuarded(is);
        return;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void TA_AracAraF::done(int Sonuc) {
    // Every way out (Esc, "Kapat", "Vazgeç", the end of an action) ends here.
    HareketAra_Ds.close();
    ui::runGuarded([] { D_Genel->PtsGirisYenile(); });
    QDialog::done(Sonuc);
}

void AracAraGoster(TKayitPenceresi& AnaPencere, bool PtsModu, int TekKayitKodu) {
    // Heap-made and deleted by the guard after its modal run. This opener always uses action mode.
    auto* f = new TA_AracAraF(AnaPencere, AnaPencere.Pencere());
    auto sil = qScopeGuard([f] { delete f; });
    f->IslemModu = true;
    f->PtsModu = PtsModu;
    f->TekKayitKodu = TekKayitKodu;
    f->Hazirla();
    ModalGoster(f);
}
