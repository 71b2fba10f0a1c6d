import MainLayout from "./layout/MainLayout";
import PartBoundary from "./layout/PartBoundary";
import { TrackProvider } from "./music/TrackProvider";
import { OBSProvider } from "./obs/OBSProvider";
import { ProfileProvider } from "./profiles/ProfileProvider";

// Nests the shared providers around the main window shell; a fault that no
// part of the window catches still leaves a fallback, never an empty window.
export default function App() {
  return (
    <PartBoundary part="WINDOW">
      <OBSProvider>
        <TrackProvider>
          <ProfileProvider>
            <MainLayout />
          </ProfileProvider>
        </TrackProvider>
      </OBSProvider>
    </PartBoundary>
  );
}
