// Whether the tab panel around a component is the one displayed. A panel
// that is not is display: none; what lives in a frame of its own keeps its
// last place in the window meanwhile and must not draw there.
import { createContext, useContext } from "react";

export const PanelShownContext = createContext(true);

export const usePanelShown = (): boolean => useContext(PanelShownContext);
