#ifndef ZIMBREL_MATCH_PANEL_H
#define ZIMBREL_MATCH_PANEL_H

// Layers of the match screen shared by the prerendered background and the
// transitions.

// Covers the screen with the scenery's background tile from the top-left corner.
void TileBackground();
// The scenery's panel screen over the whole screen: the match's frame, see-through
// where the wells are. Without its last row the tiles show in the screen's bottom row
// on an even scenery.
void DrawPanelScreen(bool withLastRow);
// The glass sheet over both wells, its picture rows firstRow to the bottom, drawn from
// the wells' top edge.
void DrawGlass(float firstRow, float alpha);

#endif
