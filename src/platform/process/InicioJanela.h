#pragma once

namespace volda::platform {

// Held while the windowed program makes its application object. Qt ends the
// process with abort() and an English text when no platform it was asked
// for can start (xcb without a display, wayland without a compositor); while
// this guard lives that end instead writes a Portuguese sentence on stderr
// and exits with `codigoSemTela`. Qt's other messages of that moment are
// held back and, once the object is made, passed on as before.
class InicioJanela {
public:
    explicit InicioJanela(int codigoSemTela);
    ~InicioJanela();

    InicioJanela(const InicioJanela&) = delete;
    InicioJanela& operator=(const InicioJanela&) = delete;
};

// The sentence the guard writes when the window cannot start.
const char* TextoSemTela();

} // namespace volda::platform
