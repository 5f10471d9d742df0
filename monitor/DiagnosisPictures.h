// The pictures of the diagnosis window, drawn once when first asked for: page tabs, the injector
// states, the time plates and the start and stop pictures of the component tests.
#pragma once

#include <QPixmap>

enum class TDiagnosisPicture {
    TabSelected,    // page button, chosen
    TabNotSelected, // page button, not chosen
    Button,         // plain picture button
    Injector,       // an injector, neither good nor bad known
    InjectorOk,     // its signal is read
    InjectorKo,     // its signal is missing
    InjectorOn,     // a gas injector at work: click to exclude it
    InjectorOff,    // an excluded gas injector: click to bring it back
    TimePlate,      // behind an injection time
    TestStart,      // a component test that can be started
    TestStop,       // the running component test: click to stop it
};

QPixmap DiagnosisPicture(TDiagnosisPicture picture);
