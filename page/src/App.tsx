import MainLayout from "./layout/MainLayout";

// Nests the shared providers around the main window shell.
export default function App() {
  return <MainLayout />;
}
