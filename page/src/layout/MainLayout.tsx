// The main window shell.
export default function MainLayout() {
  return (
    <div className="flex h-screen w-screen flex-col bg-app text-slate-100 select-none">
      <div className="flex h-10 items-center bg-titlebar px-4 text-xs font-bold tracking-widest text-slate-400">
        PELMO TANDREL
      </div>
      <main className="flex-1 overflow-y-auto no-scrollbar" />
    </div>
  );
}
