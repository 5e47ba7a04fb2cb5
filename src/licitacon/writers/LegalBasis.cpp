#include "licitacon/writers/LegalBasis.h"

#include <QHash>

namespace volda::licitacon {

namespace {

// Label as the procurement module stores it, and its court code (the text
// before the first "(" but for four labels).
const struct {
    const char16_t* label;
    const char16_t* code;
} kLabels[] = {
    {u"A17II(Art. 17, inc. II, alinea \"a\", da 8.666/93)", u"OUTD"},
    {u"A24I(Art. 24, inc. I, da Lei nº 8.666/93)", u"A24I"},
    {u"A24II(Art. 24, inc. II, da Lei nº 8.666/93)", u"A24II"},
    {u"A24III(Art. 24, inc. III, da Lei n° 8.666/93)", u"A24III"},
    {u"A24IV(Art. 24, inc. IV, da Lei nº 8.666/93)", u"A24IV"},
    {u"A24V(Art. 24, inc. V, da Lei nº 8.666/93)", u"A24V"},
    {u"A24VII(Art. 24, inc. VII, da Lei nº 8.666/93)", u"A24VII"},
    {u"A24VIII(Art. 24, inc. VIII, da Lei nº 8.666/93)", u"A24VIII"},
    {u"A24X(Art. 24, inc. X, da Lei nº 8.666/93)", u"A24X"},
    {u"A24XI(Art. 24, inc. XI, da Lei nº 8.666/93)", u"A24XI"},
    {u"A24XII(Art. 24, inc. XII, da Lei nº 8.666/93)", u"A24XII"},
    {u"A24XIII(Art. 24, inc. XIII, da Lei nº 8.666/93)", u"A24XIII"},
    {u"A24XXIV(Art. 24, inc. XXIV, da Lei nº 8.666/93)", u"A24XXIV"},
    {u"A24XVI(Art. 24, inc. XVI, da Lei nº 8.666/93)", u"A24XVI"},
    {u"A24XVII(Art. 24, inc. XVII, da Lei nº 8.666/93)", u"A24XVII"},
    {u"A24XXIII(Art. 24, inc. XXIII, da Lei nº 8.666/93)", u"A24XXIII"},
    {u"A24XX(Art. 24, inc. XX, da Lei nº 8.666/93)", u"A24XX"},
    {u"A24XXI(Art. 24, inc. XXI, da Lei nº 8.666/93)", u"A24XXI"},
    {u"A24XXII(Art. 24, inc. XXII, da Lei nº 8.666/93)", u"A24XXII"},
    {u"A24XXVI(Art. 24, inc. XXVI, da Lei nº 8.666/93)", u"A24XXVI"},
    {u"A24XXVII(Art. 24, inc. XXVII, da Lei nº 8.666/93)", u"A24XXVII"},
    {u"A24XXX(Art. 24, inc. XXX, da Lei nº 8.666/93)", u"A24XXX"},
    {u"A24XXXIV(Art. 24, inc. XXXIV, da Lei nº 8.666/93)", u"A24XXXIV"},
    {u"A25CAPT(Art. 25, \"caput\", da Lei nº 8.666/93)", u"A25CAPT"},
    {u"A25I(Art. 25, \"inc. I\", da Lei nº 8.666/93)", u"A25I"},
    {u"A25II(Art. 25, \"inc. II\", da Lei nº 8.666/93)", u"A25II"},
    {u"A25III(Art. 25, \"inc. III\", da Lei nº 8.666/93)", u"A25III"},
    {u"A28I(Art. 28, § 3º, inc. I, da Lei n° 13.303/2016)", u"A28I"},
    {u"A28II(Art. 28, § 3º, inc. II, da Lei n° 13.303/2016)", u"A28II"},
    {u"A29I(Art. 29, inc. I, da Lei n° 13.303/2016)", u"A29I"},
    {u"A29II(Art. 29, inc. II, da Lei n° 13.303/2016)", u"A29II"},
    {u"A29III(Art. 29, inc. III, da Lei n° 13.303/2016)", u"A29III"},
    {u"A29IV(Art. 29, inc. IV, da Lei n° 13.303/2016)", u"A29IV"},
    {u"A29IX(Art. 29, inc. IX, da Lei n° 13.303/2016)", u"A29IX"},
    {u"A29V(Art. 29, inc. V, da Lei n° 13.303/2016)", u"A29V"},
    {u"A29VI(Art. 29, inc. VI, da Lei n° 13.303/2016)", u"A29VI"},
    {u"A29VII(Art. 29, inc. VII, da Lei n° 13.303/2016)", u"A29VII"},
    {u"A29VIII(Art. 29, inc. VIII, da Lei n° 13.303/2016)", u"A29VIII"},
    {u"A29X(Art. 29, inc. X, da Lei n° 13.303/2016)", u"A29X"},
    {u"A29XI(Art. 29, inc. XI, da Lei n° 13.303/2016)", u"A29XI"},
    {u"A29XII(Art. 29, inc. XII, da Lei n° 13.303/2016)", u"A29XII"},
    {u"A29XIII(Art. 29, inc. XIII, da Lei n° 13.303/2016)", u"A29XIII"},
    {u"A29XIV(Art. 29, inc. XIV, da Lei n° 13.303/2016)", u"A29XIV"},
    {u"A29XV(Art. 29, inc.XV, da Lei n° 13.303/2016)", u"A29XV"},
    {u"A29XVI(Art. 29, inc. XVI, da Lei n° 13.303/2016)", u"A29XVI"},
    {u"A29XVII(Art. 29, inc. XVII, da Lei n° 13.303/2016)", u"A29XVII"},
    {u"A29XVIII(Art. 29, inc. XVIII, da Lei n° 13.303/2016)", u"A29XVIII"},
    {u"A30I(Art. 30, inc. I da Lei n° 13.303/2016)", u"A30I"},
    {u"A30IIA(Art. 30, inc. II, alínea \"a\" da Lei n° 13.303/2016)", u"A30IIA"},
    {u"A30IIB(Art. 30, inc. II, alínea \"b\" da Lei n° 13.303/2016)", u"A30IIB"},
    {u"A30IIC(Art. 30, inc. II, alínea \"c\" da Lei n° 13.303/2016)", u"A30IIC"},
    {u"A30IID(Art. 30, inc. II, alínea \"d\" da Lei n° 13.303/2016)", u"A30IID"},
    {u"A30IIE(Art. 30, inc. II, alínea \"e\" da Lei n° 13.303/2016)", u"A30IIE"},
    {u"A30IIF(Art. 30, inc. II, alínea \"f\" da Lei n° 13.303/2016)", u"A30IIF"},
    {u"A30IIG(Art. 30, inc. II, alínea \"g\" da Lei n° 13.303/2016)", u"A30IIG"},
    {u"A30CAPT(Art. 30, \"caput\", da Lei n° 13.303/2016)", u"A30CAPT"},
    {u"A30(Art. 30 da Lei nº 13.019/14)", u"A30"},
    {u"LF13019(Lei Federal n° 13.019/14)", u"LF13019"},
    {u"A31(Art.31 da Lei nº 13.019/14)", u"A31"},
    {u"A75I(Art. 75, inc. I, da Lei nº 14.133/21)", u"A75I"},
    {u"A75II(Art. 75, inc. II, da Lei nº 14.133/21)", u"A75II"},
    {u"A75IIIA(Art. 75, inc. III, alínea \"a\" da Lei n° 14.133/21)", u"A75IIIA"},
    {u"A75IIIB(Art. 75, inc. III, alínea \"b\" da Lei n° 14.133/21)", u"A75IIIB"},
    {u"A75IVB(Art. 75, inc. IV, alínea \"b\" da Lei n° 14.133/21 )", u"A75IVB"},
    {u"A75IVA(Art. 75, inc. IV, alínea \"a\" da Lei n° 14.133/21)", u"A75IVA"},
    {u"A75IVE(Art. 75, inc. IV, alínea \"e\" da Lei n° 14.133/21)", u"A75IVE"},
    {u"A75IVJ(Art. 75, inc. IV, alínea \"j\" da Lei n° 14.133/21)", u"A75IVJ"},
    {u"A75IVK(Art. 75, inc. IV, alínea \"k\" da Lei n° 14.133/21)", u"A75IVK"},
    {u"A75IVL(Art. 75, inc. IV, alínea \"l\" da Lei n° 14.133/21)", u"A75IVL"},
    {u"A75IVM(Art. 75, inc. IV, alínea \"m\" da Lei n° 14.133/21)", u"A75IVM"},
    {u"A75IX(Art. 75, inc. IX, da Lei nº 14.133/21)", u"A75IX"},
    {u"A75P7(Art. 75, § 7º, da Lei nº 14.133/21)", u"A75P7"},
    {u"A75VII(Art. 75, inc. VII, da Lei nº 14.133/21)", u"A75VII"},
    {u"A75VIII(Art. 75, inc. VIII, da Lei nº 14.133/21)", u"A75VIII"},
    {u"A75XI(Art. 75, inc. XI, da Lei nº 14.133/21)", u"A75XI"},
    {u"A75XIII(Art. 75, inc. XIII, da Lei nº 14.133/21)", u"A75XIII"},
    {u"A75XIV(Art. 75, inc. XIV, da Lei nº 14.133/21)", u"A75XIV"},
    {u"A75XV(Art. 75, inc. XV, da Lei nº 14.133/21)", u"A75XV"},
    {u"A75XVI(Art. 75, inc. XVI, da Lei nº 14.133/21)", u"A75XVI"},
    {u"A74CAPT(Art. 74, \"caput\", da Lei nº 14.133/21)", u"A74CAPT"},
    {u"A74I(Art. 74, inc. I, da Lei nº 14.133/21)", u"A74I"},
    {u"A74II(Art. 74, inc. II, da Lei nº 14.133/21)", u"A74II"},
    {u"A74IIIA(Art. 74, inc. III, alínea \"a\" da Lei n° 14.133/21)", u"A74IIIA"},
    {u"A74IIIB(Art. 74, inc. III, alínea \"b\" da Lei n° 14.133/21)", u"A74IIIB"},
    {u"A74IIIC(Art. 74, inc. III, alínea \"c\" da Lei n° 14.133/21)", u"A74IIIC"},
    {u"A74IIID(Art. 74, inc. III, alínea \"d\" da Lei n° 14.133/21)", u"A74IIID"},
    {u"A74IIIE(Art. 74, inc. III, alínea \"e\" da Lei n° 14.133/21)", u"A74IIIE"},
    {u"A74IIIF(Art. 74, inc. III, alínea \"f\" da Lei n° 14.133/21)", u"A74IIIF"},
    {u"A74IIIG(Art. 74, inc. III, alínea \"g\" da Lei n° 14.133/21)", u"A74IIIG"},
    {u"A74IIIH(Art. 74, inc. III, alínea \"h\" da Lei n° 14.133/21)", u"A74IIIH"},
    {u"A74IV(Art. 74, inc. IV, da Lei nº 14.133/21)", u"A74IV"},
    {u"A74V(Art. 74, inc. V, da Lei nº 14.133/21)", u"A74V"},
    {u"Lei Complementar nº 195/2022 (Lei Varello)", u"OUT"},
    {u"14284A34(Art. 34 da Lei nº 14.284/21)", u"14284A34"},
    {u"Lei 13.979/2020(Art. 4º)", u"OUTD"},
    {u"Chamada Publica - Lei Federal 11.947/2009", u"OUTC"},
};

} // namespace

QString codigoFundamentacao(const QString& artigoInciso)
{
    static const QHash<QString, QString> codes = [] {
        QHash<QString, QString> h;
        for (const auto& l : kLabels)
            h.insert(QString::fromUtf16(l.label), QString::fromUtf16(l.code));
        return h;
    }();
    // The database compares texts without their trailing blanks.
    QString label = artigoInciso;
    while (label.endsWith(u' '))
        label.chop(1);
    return codes.value(label);
}

} // namespace volda::licitacon
