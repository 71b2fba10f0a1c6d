import MainLayout from "./layout/MainLayout";
import { OBSProvider } from "./obs/OBSProvider";

// Nests the shared providers around the main window shell.
export default function App() {
  return (
    <OBSProvider>
      <MainLayout />
    </OBSProvider>
  );
}
