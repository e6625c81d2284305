/*
 * Picks a ready-made farewell text by level and currency from a fixed table. The amounts are part
 * of the wording and nothing is computed, so a changed prize has to be edited here by hand, in
 * both currencies.
 */
#include "game/lifelines/walk_away.h"

#include <array>

namespace walkaway {
namespace {

struct Row {
    const char16_t* lire;
    const char16_t* euro;
};

// Rows follow the number of right answers, starting from one. Neither column can be derived from
// the other: 32.000.000 Lire pairs with 16.000 Euro but 64.000.000 with 35.000, and some jokes
// differ too. Leaving a row out would still compile and put null pointers in the last row.
constexpr std::array<Row, 14> kRows = {{
    {u"100.000 Lire. Ti dovresti vergognare...", u"50 Euro. Ti dovresti vergognare..."},
    {u"200.000 Lire. Appena il necessario per tornare a casa in treno...",
     u"100 Euro. Appena il necessario per tornare a casa in treno..."},
    {u"300.000 Lire. Che misera vincita...", u"200 Euro. Che misera vincita..."},
    {u"500.000 Lire. Ma sai cosa vuol dire avere un briciolo di coraggio??? Mi sa di no...",
     u"300 Euro. Ma sai cosa vuol dire avere un briciolo di coraggio??? Mi sa di no..."},
    {u"1.000.000 Lire. Io riproverei a giocare fossi in te...",
     u"500 Euro. Io riproverei a giocare fossi in te..."},
    {u"2.000.000 Lire. Ti ricordo che per arrivare al miliardo ci vuole coraggio...",
     u"1.000 Euro. Ti ricordo che per arrivare al milione ci vuole coraggio..."},
    {u"4.000.000 Lire. Ma perche ti sei fermato proprio adesso..!",
     u"2.000 Euro. Ma perche ti sei fermato proprio adesso..!"},
    {u"8.000.000 Lire. Proprio adesso che iniziavo a divertirmi!",
     u"4.000 Euro. Proprio adesso che iniziavo a divertirmi!"},
    {u"16.000.000 Lire. Peccato non aver rischiato un po' di più!",
     u"8.000 Euro. Peccato non aver rischiato un po' di più!"},
    {u"32.000.000 Lire. Non male, la tua famiglia sarà contenta!",
     u"16.000 Euro. Non male, la tua famiglia sarà contenta!"},
    {u"64.000.000 Lire. Non ti cambieranno la vita ma fanno sempre comodo!",
     u"35.000 Euro. Non ti cambieranno la vita ma fanno sempre comodo!!"},
    {u"125.000.000 Lire. Beh.. non sarà un miliardo ma... qualcosina si può gia fare!",
     u"70.000 Euro. Beh.. non sarà un milione ma... qualcosina si può gia fare!"},
    {u"250.000.000 Lire. I miei complimenti! Capita di rado conoscere una persona con una tale "
     u"cultura!",
     u"150.000 Euro. I miei complimenti! Capita di rado conoscere una persona con una tale "
     u"cultura!"},
    {u"500.000.000 Lire. Ti devo fare i complimenti... Quanto mi dispiace però... abbandonare a "
     u"un passo dalla vetta!",
     u"300.000 Euro. Ti devo fare i complimenti... Quanto mi dispiace però... abbandonare a un "
     u"passo dalla vetta!"},
}};

} // namespace

QString message(int levelIndex, bool euro) {
    // Checked before the subtraction below, where level 0 would become -1 and, once cast, a huge
    // index.
    if (levelIndex < 1 || levelIndex > 14) {
        return {};
    }
    // One right answer reads row 0, fourteen read row 13.
    const Row& row = kRows[static_cast<std::size_t>(levelIndex - 1)];
    // No length is passed, so the text is read up to the literal's closing zero.
    return QString::fromUtf16(euro ? row.euro : row.lire);
}

} // namespace walkaway
