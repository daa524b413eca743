#pragma once
// The picture groups; each adds the painters of its pictures.

class PainterRegistry;

void AddBackgroundPictures(PainterRegistry& registry);   // hgpattern, toolbar_hg, ...
void AddTransportPictures(PainterRegistry& registry);    // play, stop, pause
void AddNumberPictures(PainterRegistry& registry);       // 1_normal ... nr_leer_active
void AddControlPictures(PainterRegistry& registry);      // knob, display, grip, trash, ...
void AddSymbolPictures(PainterRegistry& registry);       // note symbols, column symbols
void AddMousePictures(PainterRegistry& registry);        // mouse-button selectors
void AddAboutPictures(PainterRegistry& registry);        // about box
